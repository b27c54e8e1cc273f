#pragma once

#include <QByteArray>
#include <QStringList>

namespace zep {

// Spells out the compact Hebrew/Aramaic morphology code of a parsing sublinear as
// display lines with markup ("<c1>" category, "<ms>" indent, "<i>" italics).
// Every call appends to the output list; the decoder keeps no other state.
class Tparsing
{
public:
    explicit Tparsing(QStringList &output) : m_out(output) {}

    // Splits the code at every middle dot (byte 0xB7) and decodes each segment in order.
    void Decode(const QByteArray &code);

    // Separator between prefix, main word and suffix segments.
    static constexpr char SegmentSeparator = char(0xB7);

private:
    void decodeSegment(QByteArray seg);

    QStringList &m_out;
};

} // namespace zep
