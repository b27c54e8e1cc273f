#include "tools/correction.h"

namespace zep {

std::optional<TImportPos> parseImportPos(const QList<QByteArray> &fields, int first)
{
    if (first < 0 || fields.size() < first + 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = fields[first + i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return TImportPos{v[0], v[1], v[2], v[3]};
}

QList<TCorrection> parseCorrections(const QByteArray &text)
{
    QList<TCorrection> out;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> f = line.split('\t');
        const std::optional<TImportPos> pos = parseImportPos(f);
        if (!pos || f.size() < 5 || f[4].isEmpty())
            continue;
        TCorrection c;
        c.pos = *pos;
        const char d = f[4].at(0);
        if (d == 'F') {
            c.kind = TCorrection::Force;
        } else if (d == '-') {
            c.kind = TCorrection::Skip;
        } else if (d == 'S') {
            c.kind = TCorrection::SkipAndShift;
        } else if (d >= '0' && d <= '9') {
            const std::optional<TImportPos> t = parseImportPos(f, 4);
            if (!t)
                continue;
            c.kind = TCorrection::MoveTo;
            c.target = *t;
        }
        out.append(c);
    }
    return out;
}

} // namespace zep
