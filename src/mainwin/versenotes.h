#pragma once

#include "notes/trnnote.h"
#include "textdb/passageref.h"

#include <QObject>
#include <QPoint>
#include <optional>

namespace zep {

class AppContext;
class TFrmZEPMain;
struct MemoColumn;
struct TrnSource;

// The main window's verse notes: a double click on a verse of the translations panel sends it
// to the memo, "Add note to this verse" opens the verse's note in a user-notes source shown in
// a column of the panel, F7 offers the current verse's note when the memo holds nothing, a save
// redisplays the passage, and new notes databases reach the panel and the Strong-note window
// at once.
class VerseNotesCommands : public QObject
{
    Q_OBJECT

public:
    VerseNotesCommands(TFrmZEPMain &main, AppContext &app);

    // Connects the panel, the memo and the Strong-note window once they exist.
    void attach();

    // Scans the notes sources again and hands them to every window that lists them; columns
    // keep the sources they showed.
    void refreshSources();
    // Opens the note of `passage` in the user-notes source of panel column `column`, or of the
    // first column showing one (a column is added for it when none does).
    bool addNote(int column, const TPassageRef &passage);
    // F7: the memo window; opened empty, it holds the current verse's user note to edit.
    void showMemo();

    // What the memo needs of panel column 1..10; nullopt outside the shown columns.
    std::optional<MemoColumn> panelColumn(int column) const;
    // The same for a column of the interlinear window's own columns.
    std::optional<MemoColumn> interlinearColumn(int column) const;

    // A press on a verse of an interlinear notes column selects that verse's note: F7 with an
    // empty memo then opens it.
    void selectInterlinearNote(int column, int y);

private:
    int userNotesColumn(int preferred);
    MemoColumn memoColumn(const TrnSource &source, const TCellVs &boxes) const;
    bool openSelectedInterlinearNote();
    QString notesDirOf(const TrnSource &source) const;

    TFrmZEPMain &m_main;
    AppContext &m_app;
    // The selected interlinear note: its column and passage (column 0: none).
    int m_selectedColumn = 0;
    TPassageRef m_selectedVerse;
};

} // namespace zep
