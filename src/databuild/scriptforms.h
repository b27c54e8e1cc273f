#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zep {

// The Unicode forms of the sources turned into what the word lists store.
//
// The main text keys its word forms by the folded forms below (the Greek forms lower case
// without accents, the Hebrew ones pointed without cantillation), so that every form fits the
// word codes; the stored bytes come from the script tables of textdb.
namespace scriptforms {

// Decomposed, with the combining marks (accents, breathings, iota subscript, diaeresis) removed,
// lower case, final sigma as sigma.
QString greekFolded(const QString &word);
// Hebrew without cantillation accents, meteg and the morpheme separator "/".
QString hebrewPointed(const QString &word);
// Hebrew as written, without the morpheme separator "/".
QString hebrewAsWritten(const QString &word);

// Latin transliterations (Unicode) of a Greek word (accents allowed) and of pointed Hebrew.
QString greekTransliteration(const QString &word);
QString hebrewTransliteration(const QString &word);

} // namespace scriptforms

// A single-byte encoding made for one word list: characters given a fixed code keep it, plain
// ASCII stays itself, and every other character is given one of the free byte codes. The
// header's character table then maps each such code back to the character.
class ByteCodec
{
public:
    ByteCodec() = default;
    explicit ByteCodec(const QHash<char16_t, char> &fixed) : m_fixed(fixed) {}

    // Records the characters of a text; call for every text before build().
    void collect(const QString &text);
    // Assigns codes; false when more characters are used than free codes exist (`error` says
    // which).
    bool build(QString *error = nullptr);

    // The stored form; characters never collected become '?'.
    QByteArray encode(const QString &text) const;

    // Code -> character for every code that does not show as itself, in code order.
    QString tableSource() const;
    QString tableTarget() const;
    bool hasTable() const { return !m_table.isEmpty(); }

private:
    QHash<char16_t, char> m_fixed;
    QSet<char16_t> m_used;
    QHash<char16_t, char> m_codes;
    QList<QPair<uchar, char16_t>> m_table;
};

} // namespace zep
