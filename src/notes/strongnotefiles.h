#pragma once

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zep {

// Where the notes of Strong number n (1..99999) live in a Strong-note database: a group
// directory per 3000 numbers (prefix + the last two digits of n div 3000 x 3), in it one file
// per 50 numbers (letter + the five digits of n div 50 x 50, then "." + extension when there
// is one), and in the file a key line before each note: the five digits of n, with "00" before
// them in user databases. The note of n is the lines after its key line up to the next one.
struct StrongNoteLayout
{
    QString dir;       // the database directory (DBDir)
    QString prefix;    // of the group directories
    QChar letter;      // first letter of the file names
    QString extension; // empty: file names have none
    int keyLength = 5;

    static constexpr int kMaxNumber = 99999;

    // The "GREEK" (letter G) and "HEBREW" (letter H) dictionaries in the verse-notes
    // directory: group directories named after the database, no extension, 5-digit keys.
    static StrongNoteLayout dictionary(const QString &notesDir, const QString &name, QChar letter);
    // A user database: ProgramDir + name + ".s", prefix and letter the language letter,
    // extension "txt", 7-digit keys.
    static StrongNoteLayout user(const QString &programDir, const QString &name, QChar language);

    QString groupDir(int n) const; // path of the group directory
    QString filePath(int n) const;
    QString key(int n) const;
    // A line of exactly the key length whose first character is a digit.
    bool isKeyLine(const QString &line) const;
};

// Writes a whole database: for every file, the notes of its numbers in ascending order, each
// as its key line and its lines. Lines end in CR LF; text is UTF-8. A note line that would
// read as a key line gets a blank appended. Numbers outside 1..99999 are refused. Each file is
// written whole or not at all; false with `error` set on failure.
bool writeStrongNoteDatabase(const StrongNoteLayout &layout, const QMap<int, QStringList> &notes,
                             QString *error = nullptr);

} // namespace zep
