#pragma once

#include "textdb/passageref.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace zep {

class MessageSink;
class TCalcpos;

// The text of a notes file. Notes are written in UTF-8; files of older copies are in a
// single-byte code page, so a file that is not valid UTF-8 reads byte for byte as Latin-1.
QString decodeNotesText(const QByteArray &bytes);
// Lines ending in CR LF, CR or LF; a final line end gives no extra empty line.
QStringList splitNoteLines(const QString &text);
// Why a notes file cannot be trusted, for the message "The notes file ... is damaged: ...";
// empty when it can. Notes are found by a scan that stops at the first larger key, so key
// lines out of order would show another note or none; a binary file is no notes file.
QString notesFileDamage(const QByteArray &bytes, const QStringList &lines,
                        const std::function<bool(const QString &)> &isKeyLine,
                        const std::function<int(const QString &)> &keyOf);

// Verse notes of one source, stored as text files of CR LF lines. A note is a key line (its
// first five characters a decimal number) followed by the lines of its text, up to the next
// key line; the key lines of a file ascend.
//   kind "N": DBDir/<book>/<chapter, five digits>.vs, keyed by the verse number;
//   kind "V": DBDir + <two digits>/V<five digits>, keyed by the verse's index in the Bible.
// Every save appends one line to DBDir/log.txt.
class Tnotes
{
public:
    enum Kind : char { NotesFile = 'N', VerseNotes = 'V' };

    explicit Tnotes(MessageSink &messages);

    char kind() const { return m_kind; }
    void setKind(char kind);

    // The source's directory: ProgramDir + name + ".N" for kind N, the notes directory + name
    // for kind V. Changing it closes the open file.
    QString DBDir() const { return m_dir; }
    void setDBDir(const QString &dir);
    QString DBDirW() const { return m_dir; }

    // Kind V: how many verse indexes one file holds (a property of the database).
    int versesPerFile() const { return m_versesPerFile; }
    void setVersesPerFile(int count);
    // Kind V: the book table the verse indexes are counted through (translation slot 1's).
    void setBookTable(const TCalcpos *table) { m_books = table; }

    // The passage whose note is read or saved.
    TPassageRef passage() const { return m_passage; }
    void setPassage(const TPassageRef &p);

    // True while the file of the current passage is loaded. Setting it true loads that file
    // when it exists (a missing file is no note and leaves it false); false forgets it.
    bool Open() const { return m_open; }
    void setOpen(bool open);

    // 0, or the last failure: 1 the file could not be read, 2 it could not be written, 3 the
    // file is damaged, 4 the passage has no place in this source.
    int Error() const { return m_error; }
    // Line key minus wanted key at the key line where the last search stopped.
    int difVs() const { return m_difVs; }

    // The note of the current passage: its lines joined with CR; an existing note without
    // text reads as a single CR; no note reads as an empty text. Kind V markup is converted.
    QString ReadNote();
    // The same as stored, markup unconverted: the text an editor starts from.
    QString storedNote();
    // Shortcut for the columns: the note of `p`.
    QString noteAt(const TPassageRef &p);

    // Replaces (or inserts) the note of verse `verse` of the current passage's chapter with
    // `text` (lines split at CR and LF), rewrites the file whole and appends the log line.
    // False, with the file unchanged and the user told, when it cannot be done.
    bool SaveNote(int verse, const QString &text);

    // Where the current passage's note lives, and its key there (-1: nowhere).
    QString filePath() const;
    int key() const;
    QString logPath() const;

    // The directory name of a book code ("LUK" is kept under "LUC").
    static QString bookDirName(const QString &code);
    // Five digits: padded on the left with zeros, then cut to the last five characters.
    static QString fiveDigits(int n);
    // Index of a verse in the whole Bible through `table`: New Testament verses from 1 at
    // Matthew 1:1, Old Testament verses from 7958 at Genesis 1:1; 0 when the table has no
    // Matthew or not the passage.
    static int verseIndex(const TCalcpos &table, const TPassageRef &p);
    // Kind V markup: "\#" or "\\" toggle bold (code 2), "{" and "}" toggle italic (code 25),
    // a line end closes an open bold.
    static QString convertMarkup(const QString &text);
    // The log line of a save, without its line end.
    static QString logLine(const TPassageRef &p, int verse, const QDateTime &when,
                           const QString &text);

    // The clock of the log (tests set a fixed one).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    bool isKeyLine(const QString &line) const;
    static int lineKey(const QString &line);
    bool load(const QString &path, QStringList &lines);
    void report(const QString &text);
    QString keyText(int k) const;

    MessageSink &m_messages;
    char m_kind = NotesFile;
    QString m_dir;
    int m_versesPerFile = 50;
    const TCalcpos *m_books = nullptr;
    TPassageRef m_passage;
    bool m_open = false;
    QString m_openPath;
    QString m_failedPath;
    QStringList m_lines; // of the open file
    int m_error = 0;
    int m_difVs = 0;
};

// The notes sources found on disk.
struct NotesSource
{
    QString name;
    QChar kind;  // 'N', 'V' (or another letter) for verse notes; 'S', 'G', 'H' for Strong notes
    QString dir; // the directory that holds it
    int versesPerFile = 50; // of a verse-notes database
};

struct NotesSources
{
    QList<NotesSource> verseNotes;
    QList<NotesSource> strongNotes;
};

// Lists the "*.N" (verse notes, kind N) and "*.S" (Strong notes, kind S) directories of the
// program directory, names without extension and in either case; then the sub-directories of
// the notes directory whose names end in "00" and whose second character is not a digit:
// when the first file in one whose name reads "?000??" (with any extension) begins with G or
// H, the name before "00" is a Strong-note database of that kind letter; another first letter
// but T makes it a verse-notes database of that kind whose verses per file are the digits 2 to
// 6 of the second such file (50 when there is only one).
NotesSources scanNotesSources(const QString &programDir, const QString &notesDir);

// ProgramDir + name + "." + extension, in whichever case of the extension exists.
QString notesSourceDir(const QString &programDir, const QString &name, QChar extension);

} // namespace zep
