#pragma once

#include <QByteArray>
#include <QString>

// Small text utilities for typed queries and marked-up texts.

namespace zep {

// Longest text NormaliseQuery accepts.
inline constexpr int MaxQueryLength = 255;

// Cleans a typed query in place: leading blanks go, commas read as blanks, runs of blanks and
// of '*' shrink to one (judged on the input as typed), a blank left at the end by a trailing
// blank or comma goes, and with `dropTags` every '<', '>' and what lies between '<' and the
// next '>' is dropped. Returns false, leaving the text as it was, for a text longer than
// MaxQueryLength characters.
[[nodiscard]] bool NormaliseQuery(QString &text, bool dropTags);

// Removes every stretch from '<' through the next '>'; an unclosed '<' and what follows stay.
[[nodiscard]] QByteArray StripTags(const QByteArray &text);
[[nodiscard]] QString StripTags(const QString &text);

// Removes the blanks and tabs at the start of the text and those directly after every '>'.
[[nodiscard]] QString DropBlanksAfterTags(const QString &text);

// Every '<' becomes "<i>" and every '>' becomes "</i>": the parts of a text the user put in
// angle brackets are shown in italics. Nothing is cut; a result may be longer than a word-list
// entry can hold.
[[nodiscard]] QByteArray MarkItalic(const QByteArray &text);
[[nodiscard]] QString MarkItalic(const QString &text);

// One code unit of a stored single-byte text or of a wide text, as a number.
inline char16_t TextUnit(char c)
{
    return char16_t(quint8(c));
}
inline char16_t TextUnit(QChar c)
{
    return c.unicode();
}

// Walks back from index `from` of `text` (a QByteArray or a QString), passing over tags (from a
// '>' back to its '<'), to the first code unit outside a tag for which `stop` holds; returns
// its index, or -1 when there is none.
template <typename Text, typename Stop>
[[nodiscard]] qsizetype ScanBackOverTags(const Text &text, qsizetype from, Stop stop)
{
    bool inTag = false;
    for (qsizetype i = qMin(from, text.size() - 1); i >= 0; --i) {
        const char16_t c = TextUnit(text.at(i));
        if (inTag) {
            inTag = c != u'<';
            continue;
        }
        if (c == u'>') {
            inTag = true;
            continue;
        }
        if (stop(c))
            return i;
    }
    return -1;
}

} // namespace zep
