#pragma once

#include "display/colours.h"
#include "notes/trnnote.h"
#include "textdb/passageref.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPainter;
class QMenu;
class QScrollBar;
class QAction;

namespace zep {

class NotesSlots;
struct NotesSources;
class TSettings;
class TranslationSlots;
class VerseBoxPainter;

// One entry of the source list a column can show.
struct TrnSource
{
    QString name;
    char kind = 'T'; // 'T' translation, 'N' notes file, 'V' verse-notes database
    QString description;
    int slot = 0;           // translation slot for kind T
    int versesPerFile = 50; // of a verse-notes database
};

// A column's source as the settings keep it: the kind letter, then the name ("TKJV").
QString keptSourceText(const TrnSource &source);
// The index into `sources` of a kept source: the kind letter and name, or the bare name of
// older settings (the last source of that name); -1 when none matches.
int keptSourceIndex(const QList<TrnSource> &sources, const QString &kept);

// The translations panel: the current passage in up to ten parallel columns, verses aligned
// across the columns, the current verse highlighted, each column's source picked from the
// pop-up menu `SpTBXpmenuTranslation`.
//
// The main window calls showPassage() when its passage changes (and setCurrentPassage() for
// the highlight), and follows passageClicked() (make that verse current) and
// startPassageChanged() (the panel scrolled). loadState() at start-up, saveState() at exit.
class TTrnNoteWin : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 10;
    static constexpr int kMaxSources = 30;
    static constexpr int kHeaderHeight = 22;
    static constexpr int kScrollWidth = 16;
    // Margins and gaps around the columns.
    static constexpr int kLeftMargin = 4;
    static constexpr int kRightMargin = 4;
    static constexpr int kGapBefore = 3;
    static constexpr int kGapAfter = 3;
    // Verses without a note passed over in a row by a panel that shows notes only.
    static constexpr int kMaxEmptyNoteRows = 500;

    TTrnNoteWin(TranslationSlots &slots, TSettings &settings, QWidget *parent = nullptr);
    ~TTrnNoteWin() override;

    // The translations of the slots, in slot order (notes sources come with the notes).
    static QList<TrnSource> translationSources(const TranslationSlots &slots);
    // The verse-notes sources of a notes scan ("N" and "V"), in scan order.
    static QList<TrnSource> notesSources(const NotesSources &found);
    // Translations, then notes sources.
    static QList<TrnSource> allSources(const TranslationSlots &slots, const NotesSources &found);
    // The stores notes columns read through (column n uses store slot n); null: notes columns
    // stay empty. "V" databases count verses through translation slot 1's book table.
    void setNotesSlots(NotesSlots *notes);
    // At most 30 are kept; rebuilds the pop-up menu.
    void setSources(const QList<TrnSource> &sources);
    const QList<TrnSource> &sources() const { return m_sources; }
    QMenu *SpTBXpmenuTranslation() const { return m_menu; }
    // The pop-up's "Add note to this verse", shown when the menu was opened on a verse.
    QAction *addNoteAction() const { return m_addNote; }

    int columnCount() const { return m_columnCount; }
    // 1..10; the "+" and "-" buttons follow.
    void setColumnCount(int count);
    // Source index (0-based into sources()) of column 1..10; out of range gives the first.
    int columnSource(int column) const;
    void setColumnSource(int column, int source);

    // The start passage (the first verse shown); repaints.
    void showPassage(const TPassageRef &start);
    TPassageRef startPassage() const { return m_start; }
    // The main window's current verse, drawn highlighted in the highlight column.
    void setCurrentPassage(const TPassageRef &current);
    TPassageRef currentPassage() const { return m_current; }
    int highlightColumn() const { return m_highlightColumn; }
    void setHighlightColumn(int column);

    // Scrolling: by verses along translation slot 1, by chapters of its book table, by page.
    void scrollVerses(int n);
    void scrollChapters(int n);
    void pageUp();
    void pageDown();

    // Column boxes and what the last paint put in them (column 1..count).
    QRect columnBox(int column) const;
    const TCellVs &shownVerses(int column) const;
    int columnWidth() const { return m_columnWidth; }
    // Column and verse index at a point of the paint area; -1 each when none.
    QPair<int, int> hitTest(QPoint p) const;
    // How many verse texts the last paint read from the stores.
    int storeReads() const { return m_storeReads; }
    // The last paint's bitmap.
    const QImage &bitmap() const { return m_bitmap; }
    QWidget *paintArea() const { return m_area; }
    QScrollBar *scrollBar() const { return m_scroll; }
    QAction *addAction() const { return m_add; }
    QAction *removeAction() const { return m_remove; }
    QLabel *passageLabel() const { return m_passageLabel; }
    QLabel *columnLabel(int column) const;

    // Column count, column sources and start passage from the settings, and back.
    void loadState(const TSettings &settings);
    void saveState(TSettings &settings) const;

    // Renders the bitmap at the paint area's size (paint does it too).
    void render();
    QString bookName(const QString &code) const;
    int drawChapterHeading(QPainter &p, const TPassageRef &at, int top, int width);

Q_SIGNALS:
    void passageClicked(const zep::TPassageRef &passage);
    void startPassageChanged(const zep::TPassageRef &passage);
    // Double click on a verse of a column, at `point` of the paint area: the memo takes it
    // (a user note for editing, other verses for copying).
    void editRequested(int column, const zep::TPassageRef &passage, const QPoint &point);
    // "Add note to this verse" from a verse's pop-up menu.
    void noteRequested(int column, const zep::TPassageRef &passage);
    void columnCountChanged(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class PaintArea;
    friend class PaintArea;

    void rebuildMenu();
    void popUpSourceMenu(int column, QPoint globalPos, int verse = -1);
    void configureReaders();
    // Gives each shown column its box in a paint area of `size`; the number of columns shown.
    int placeColumns(QSize size);
    // For each shown column, the column whose reader it takes its verses from.
    std::array<int, kMaxColumns> columnReaders(int shown) const;
    void updateLabels();
    void updateButtons();
    void changeColumnCount(int delta);
    bool areaEvent(QEvent *event);
    TWordGP *leadStore(int *slot);
    TPassageRef passageAtPosition(TCalcpos &books, qint32 position, int verse, char suffix);
    WinColour colourOf(const char *key) const;

    TranslationSlots &m_slots;
    TSettings &m_settings;
    std::unique_ptr<VerseBoxPainter> m_painter;
    std::array<TtrnNote, kMaxColumns> m_readers;
    TtrnNote m_lead; // verses of translation slot 1 for notes when no column shows a translation
    NotesSlots *m_notes = nullptr;
    QList<TrnSource> m_sources;
    std::array<int, kMaxColumns> m_columnSources{};
    int m_columnCount = 1;
    int m_columnWidth = 1;
    int m_highlightColumn = 1;
    int m_menuColumn = 0;
    int m_storeReads = 0;
    int m_lineHeight = 14;
    TPassageRef m_start;
    TPassageRef m_current;
    QImage m_bitmap;

    QWidget *m_header = nullptr;
    QLabel *m_passageLabel = nullptr;
    std::array<QLabel *, kMaxColumns> m_labels{};
    QAction *m_add = nullptr;
    QAction *m_remove = nullptr;
    QWidget *m_area = nullptr;
    QScrollBar *m_scroll = nullptr;
    QScrollBar *m_keys = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_addNote = nullptr;
    int m_menuVerse = -1; // the shown verse the menu was opened on
};

} // namespace zep
