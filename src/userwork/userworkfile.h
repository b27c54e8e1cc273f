#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zep {

// The user-work file: JSON Lines in UTF-8, a header line naming the format and its version,
// then one object per item. docs/USER-WORK.md describes it.
constexpr int kUserWorkVersion = 1;
constexpr qsizetype kMaxUserWorkLine = 1024 * 1024;
constexpr qsizetype kMaxUserWorkFile = 256 * 1024 * 1024;
inline constexpr char kUserWorkFormat[] = "zephalon-user-work";

// A verse named as the file names it: "JHN.1.1", a suffix letter after the verse ("1.5a").
struct UserWorkVerse
{
    QString book;
    int chapter = 0;
    int verse = 0;
    char suffix = ' ';

    QString toString() const;
    static std::optional<UserWorkVerse> parse(const QString &text);
    bool operator==(const UserWorkVerse &o) const = default;
};

// One link of a translation verse: spans of the verse's text (1-based start, length, and the
// text they cover) and the main-text words they go with.
struct UserWorkSpan
{
    int start = 0;
    int length = 0;
    QString text;
    bool operator==(const UserWorkSpan &o) const = default;
};
struct UserWorkLink
{
    QList<UserWorkSpan> spans;
    QStringList words; // word ids
    bool operator==(const UserWorkLink &o) const = default;
};

struct UserWorkItem
{
    enum Kind { Rendering, VerseNote, StrongNote, Bookmark, Links };

    Kind kind = Rendering;
    int line = 0; // in the file read, for the report

    // Rendering: main text, sublinear (its file name without ".wl"), word id, the rendering
    // as shown; no rendering: the place shows no entry of its own.
    QString text;
    QString row;
    QString word;
    std::optional<QString> rendering;

    // Notes: the source (verse notes "NAME.N", Strong notes "NAME.s") and the note's text,
    // lines separated by "\n".
    QString source;
    QString note;
    UserWorkVerse verse; // verse note, bookmark
    QString strong;      // Strong note: "G3056", "H430"

    // Links: every link of one verse of `translation` to main text `text`.
    QString translation;
    QList<UserWorkLink> links;

    bool operator==(const UserWorkItem &o) const = default;
};

// The whole file: header line and one line per item.
QByteArray encodeUserWork(const QList<UserWorkItem> &items);
// Every line checked before anything is used: nullopt with `error` ("line 3: ...") when the
// input is not such a file, has another version, a line too long, a name that is no plain
// file name or a value of the wrong type.
std::optional<QList<UserWorkItem>> decodeUserWork(const QByteArray &bytes, QString *error);

// Names of texts, rows and sources: letters, digits, "_", "-", "+", "(", ")", " " and ".",
// neither starting with "." nor longer than 64 characters; they become file names.
bool isUserWorkName(const QString &name);

} // namespace zep
