#pragma once

#include "notes/trnnote.h"
#include "textdb/passageref.h"

#include <QList>
#include <QObject>
#include <memory>

class QDockWidget;
class QWidget;

namespace zep {

class AppContext;
class NotesSlots;
class TFrmZEPMain;
class TranslationSlots;
class TTrnNoteWin;
struct TPrintColumn;
struct TrnSource;

// The translations panel in DPanel_TN: its window, the notes stores its columns read, the
// passage it starts at and the verse it highlights, its settings, and the moves it asks of the
// main window (a clicked verse becomes current, scrolling moves the main window along).
class TranslationsPanel : public QObject
{
    Q_OBJECT

public:
    TranslationsPanel(TFrmZEPMain &main, AppContext &app, TranslationSlots &slots);
    ~TranslationsPanel() override;

    // Puts the window into `dock` (without the settings there is none).
    void create(QDockWidget *dock);
    // Null when there is no window.
    TTrnNoteWin *window() const { return m_window; }
    NotesSlots *notes() const { return m_notes.get(); }

    // Once the translations are open: the notes stores and the source list (translations, then
    // notes); returns the sources, empty without the window.
    QList<TrnSource> openSources();
    // Then: the columns from the settings; the dock shows when there is a translation.
    void restoreColumns();

    // The verse the panel highlights (the main window's current verse as the panel knows it)
    // and the passage it starts at.
    const TPassageRef &current() const { return m_current; }
    const TPassageRef &start() const { return m_start; }
    // The panel follows `passage`: it starts there and highlights it.
    void follow(const TPassageRef &passage) { m_current = m_start = passage; }
    // Shows the start passage and the highlight (also while hidden: only a repaint is asked).
    void show();

    // The window's columns and start passage from the settings, and back.
    void loadState();
    void saveState();
    // The wheel over the panel scrolls it by verses; true when the panel took the event.
    bool wheel(QWidget *focus, int dy);

    // The panel's sources for the export form, translations before notes.
    QList<TtrnNote> exportSources() const;
    // The columns shown now, for printing beside the interlinear; none while the panel is
    // hidden.
    QList<TPrintColumn> printColumns() const;

private:
    TFrmZEPMain &m_main;
    AppContext &m_app;
    TranslationSlots &m_slots;
    QDockWidget *m_dock = nullptr;
    TTrnNoteWin *m_window = nullptr;
    std::unique_ptr<NotesSlots> m_notes;
    TPassageRef m_current;
    TPassageRef m_start;
};

} // namespace zep
