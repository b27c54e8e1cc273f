#pragma once

#include <QObject>
#include <memory>

namespace zep {

class AppContext;
class TFrmSNote;
class TFrmZEPMain;
class TmemoNote;

// The "StrongNote" window over the main window: its notes store, the databases it lists (kept
// in the settings), the main-text words it looks typed words up in, and its requests (keys to
// the main window's dispatcher, a Strong number to the concordant view).
class StrongNotesWindow : public QObject
{
    Q_OBJECT

public:
    StrongNotesWindow(TFrmZEPMain &main, AppContext &app);
    ~StrongNotesWindow() override;

    // Makes the window, hidden; the main window owns it.
    TFrmSNote *create();
    // Null before create().
    TFrmSNote *form() const { return m_form; }

    // F8: the window shown restored.
    void show();
    // The notes of the Strong rendering of the main-text word at `position`.
    bool showForWord(qint32 position);
    void hide();

private:
    TFrmZEPMain &m_main;
    AppContext &m_app;
    std::unique_ptr<TmemoNote> m_memo;
    TFrmSNote *m_form = nullptr;
};

} // namespace zep
