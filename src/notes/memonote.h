#pragma once

#include "notes/strongnotefiles.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace zep {

class MessageSink;
struct NotesSource;

// One entry of the Strong-note database list. Kind 'S' is a user database (ProgramDir + name +
// ".s", serving Hebrew and Greek numbers); 'G' and 'H' are dictionaries in the notes directory
// serving only numbers of their own letter.
struct StrongNoteDb
{
    QString name;
    QChar kind;
    bool checked = true;

    // "Strongs" names the built-in entry, served by the Greek and Hebrew dictionaries.
    bool isBuiltIn() const { return name == QLatin1String("Strongs"); }
    bool isUser() const { return kind == QLatin1Char('S') && !isBuiltIn(); }
    bool operator==(const StrongNoteDb &o) const = default;
};

// The database list: every Strong-note source found, checked when its name is in `checked`
// (the names kept in the settings) or when that list is empty.
QList<StrongNoteDb> strongNoteDatabases(const QList<NotesSource> &found,
                                        const QStringList &checked);
// The names of the checked entries, for the settings.
QStringList checkedStrongNoteNames(const QList<StrongNoteDb> &dbs);

// A run of a rendered Strong-note line in one format.
struct StrongNoteSpan
{
    QString text;
    bool green = false;  // a Strong reference or text between two-backslash toggles
    bool bold = false;   // between backslash-at toggles
    bool italic = false; // from "(\" to "\)"
    bool strongRef = false;

    bool operator==(const StrongNoteSpan &o) const = default;
};
using StrongNoteLine = QList<StrongNoteSpan>;

// Renders stored note lines: "G" or "H" before a digit starts a reference drawn green up to its
// last digit; "\\" toggles green; "\@" toggles bold; "(\" starts and "\)" ends italic. The
// markers are not shown; formats carry from one line to the next. One line per stored line.
QList<StrongNoteLine> renderStrongNote(const QStringList &lines);

// The Strong-note store: reads and writes the note of a Strong number in a database.
class TmemoNote
{
public:
    static constexpr quint32 kUserHeaderColour = 0x009900;       // 0x00BBGGRR
    static constexpr quint32 kDictionaryHeaderColour = 0xFF0000; // blue
    static constexpr quint32 kStrongColour = 0x008000;

    TmemoNote(MessageSink &messages, const QString &programDir, const QString &notesDir);

    void setProgramDir(const QString &dir) { m_programDir = dir; }
    void setNotesDir(const QString &dir) { m_notesDir = dir; }

    // Of the last file used.
    QString DBDir() const { return m_dbDir; }
    bool IsOpen() const { return m_isOpen; } // files are closed after each read
    int Error() const { return m_error; }    // 0, 1 unreadable, 2 not written, 3 bad number
    int difVs() const { return m_difVs; }

    // Whether `db` holds notes of numbers with language letter `language` ('G' or 'H').
    static bool serves(const StrongNoteDb &db, QChar language);
    StrongNoteLayout layout(const StrongNoteDb &db, QChar language) const;
    // "____ [ name ] ____" for a user database, "_____name_____" for a dictionary.
    static QString header(const StrongNoteDb &db);
    static quint32 headerColour(const StrongNoteDb &db);

    // Whether the file that would hold the note of n exists.
    bool exists(const StrongNoteDb &db, QChar language, int n) const;
    // The stored lines of the note of n; nullopt when there is none (or no file).
    std::optional<QStringList> readNote(const StrongNoteDb &db, QChar language, int n);
    // Replaces the note of n with `lines` (a note line that would read as a key line gets a
    // blank appended), keeping every other note; the file is written whole or not at all.
    bool saveNote(const StrongNoteDb &db, QChar language, int n, const QStringList &lines);

private:
    bool loadLines(const QString &path, QStringList &lines, QByteArray *read = nullptr);
    static int keyValue(const QString &line);

    MessageSink &m_messages;
    QString m_programDir;
    QString m_notesDir;
    QString m_dbDir;
    bool m_isOpen = false;
    int m_error = 0;
    int m_difVs = 0;
};

} // namespace zep
