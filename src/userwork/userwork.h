#pragma once

#include "core/appdirs.h"
#include "textdb/passageref.h"
#include "userwork/userworkfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zep {

class MessageSink;

// What an import did.
struct UserWorkReport
{
    int placed = 0;    // items applied
    int unchanged = 0; // items already in place
    // One line per item that could not be placed: where it came from, what it is and why.
    QStringList notPlaced;
    // Bookmarks of the file the list did not hold yet, in the file's order.
    QList<TPassageRef> newBookmarks;
    bool allSaved = true; // false when a file could not be written (the user was told)
};

// What an export wrote.
struct UserWorkSummary
{
    int renderings = 0;
    int verseNotes = 0;
    int strongNotes = 0;
    int links = 0; // verses
    int bookmarks = 0;
    int total() const { return renderings + verseNotes + strongNotes + links + bookmarks; }
};

// The user's work in a program directory, gathered into a user-work file and applied from
// one: renderings that differ from the data as built (each main text's "built/" copy of its
// word lists and selector files; without one, the places of the edit logs), the verse notes
// of the program directory's notes sources ("NAME.N"), the notes of its Strong-note databases
// ("NAME.s") and the bookmarks the caller holds. Renderings are saved through the sublinear
// editor, a word list and its selector file together; notes through their stores.
class UserWork
{
public:
    UserWork(const AppDirs &dirs, MessageSink &messages);

    QList<UserWorkItem> collect(const QList<TPassageRef> &bookmarks,
                                UserWorkSummary *summary = nullptr);
    // Writes the file in one piece; false (the user told) when it could not be written.
    bool exportTo(const QString &path, const QList<TPassageRef> &bookmarks,
                  UserWorkSummary *summary = nullptr);

    // Applies the items; bookmarks already in `bookmarks` are not added again. Applying the
    // same items twice changes nothing the second time.
    UserWorkReport apply(const QList<UserWorkItem> &items, const QList<TPassageRef> &bookmarks);
    // Reads and checks the whole file, then applies it; nullopt (the user told, every file
    // left as it was) when the file cannot be read or is not a user-work file.
    std::optional<UserWorkReport> importFrom(const QString &path,
                                             const QList<TPassageRef> &bookmarks);

private:
    void collectRenderings(QList<UserWorkItem> &items);
    void collectVerseNotes(QList<UserWorkItem> &items);
    void collectStrongNotes(QList<UserWorkItem> &items);
    void applyRenderings(const QString &text, const QList<const UserWorkItem *> &items,
                         UserWorkReport &report);
    void applyVerseNote(const UserWorkItem &item, UserWorkReport &report);
    void applyStrongNote(const UserWorkItem &item, UserWorkReport &report);

    AppDirs m_dirs;
    MessageSink &m_messages;
};

// The copy of a main text's word lists and selector files as built: DataDir + "built/".
QString builtRenderingsDir(const QString &dataDir);
// Copies the ".wl" and ".wlx" files of a built main text's folder into its "built/" folder;
// false with `error` set when a copy failed.
bool keepBuiltRenderings(const QString &dataDir, QString *error = nullptr);

// The import's report for the user: what was applied and, line by line, what was not.
QString userWorkReportText(const UserWorkReport &report, int maxLines = 40);
QString userWorkSummaryText(const UserWorkSummary &summary, const QString &path);

} // namespace zep
