#pragma once

#include <QByteArray>
#include <QStringList>

namespace zep {

class TWl;

// Spells out the Greek parsing codes of the New Testament's "Parsing" line ("N-NSF",
// "V-IAI-3S", "V-PAP-NSM", "P-1GS", "A-NSM-C", "CONJ") as display lines in the markup the
// parsing pop-up draws: the part of speech in "<c1>", then one indented line per group.
// An unknown code gives the code itself as its only line.
class TGreekParsing
{
public:
    explicit TGreekParsing(QStringList &output) : m_out(output) {}
    void Decode(const QByteArray &code);

private:
    QStringList &m_out;
};

// The slot of the Greek parsing line: the sublinear whose name is "Parsing" (0 for none).
int greekParsingSlot(const TWl &wl);

} // namespace zep
