#pragma once

#include <QByteArray>
#include <QString>

// Small number, version and name utilities shared by many parts of the program.

namespace zep {

// The value of the decimal digits at the start of the text, blanks before them skipped;
// 0 when there are none (or when they do not fit an int).
[[nodiscard]] int LeadingNumber(const QString &text);
[[nodiscard]] int LeadingNumber(const QByteArray &text);

// A word list's data version as shown to the user: "2.1", "2.1.5"; a non-zero build number
// is shown with all four numbers ("2.1.0.7", "2.1.5.7").
[[nodiscard]] QString VersionText(int nMajor, int nMinor, int nRelease, int nBuild);

// Without leading and trailing blanks (tabs stay). A text of blanks only keeps one blank.
[[nodiscard]] QString TrimBlanks(const QString &text);

// name + "." + extension when the name holds no "." anywhere; otherwise the name.
[[nodiscard]] QString AddExtension(const QString &name, const QString &extension);

// The part before the first "."; empty when the name holds no ".".
[[nodiscard]] QString NameBeforePoint(const QString &name);

// The path with a directory separator appended unless it is empty or already ends in one.
[[nodiscard]] QString WithBackslash(const QString &path);

// The text without its first and last character (empty for texts shorter than two).
[[nodiscard]] QString InnerText(const QString &text);

// For a directory entry of a file list shown as "[" + name + "]" (for example "[ABC.t]"):
// `before` gets what precedes the first "[", `name` what follows it up to the next "."
// ("ABC"). Returns false, with both empty, when the entry has no "[" followed by a ".".
bool SplitBracketName(const QString &entry, QString &before, QString &name);

// A menu caption without its "&" characters.
[[nodiscard]] QString RemoveAmpersands(const QString &caption);

} // namespace zep
