#include "textdb/wordgpfiles.h"

#include "core/atomicfile.h"
#include "textdb/bytes.h"

#include <QDir>
#include <algorithm>

namespace zep {

namespace wordgp {

bool noBlankBefore(char c)
{
    switch (quint8(c)) {
    case 0x21:
    case 0x22:
    case 0x27:
    case 0x29:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x3A:
    case 0x3B:
    case 0x3E:
    case 0x3F:
    case 0x5D:
    case 0xB4:
        return true;
    default:
        return false;
    }
}

bool noBlankAfter(char c)
{
    switch (quint8(c)) {
    case 0x22:
    case 0x27:
    case 0x28:
    case 0x2D:
    case 0x3C:
    case 0x5B:
    case 0x60:
    case 0x7E:
        return true;
    default:
        return false;
    }
}

} // namespace wordgp

using namespace wordgp;

qint32 WordGroupWriter::beginVerse(int verse, char suffix)
{
    if (verse < 0 || verse > 65535 - kVerseMarkerBase)
        return -1;
    const qint32 at = position();
    m_codes.append(quint16(kVerseMarkerBase + verse));
    m_codes.append(quint16(kVerseInfo | quint8(suffix)));
    return at;
}

bool WordGroupWriter::addWord(const QByteArray &word)
{
    if (word.isEmpty() || word.size() > kMaxWordLength)
        return false;
    auto it = m_index.constFind(word);
    if (it == m_index.cend()) {
        if (m_words.size() >= kMaxWords)
            return false;
        it = m_index.insert(word, quint16(m_words.size()));
        m_words.append(word);
    }
    m_codes.append(it.value());
    return true;
}

bool WordGroupWriter::write(const QString &dir, const QString &name, QString *error) const
{
    // sorted vocabulary: listings of a translation's words come out in a readable order
    QList<int> order(m_words.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const QByteArray &x = m_words[a];
        const QByteArray &y = m_words[b];
        const int c = qstricmp(x.constData(), y.constData());
        return c != 0 ? c < 0 : x < y;
    });
    QList<quint16> renumber(m_words.size());
    for (int i = 0; i < order.size(); ++i)
        renumber[order[i]] = quint16(i);

    QByteArray wi1;
    ByteWriter wi2;
    QByteArray blob;
    for (int i = 0; i < order.size(); ++i) {
        const QByteArray &w = m_words[order[i]];
        if (i % 100 == 0)
            wi2.i32(qint32(blob.size() + 1));
        wi1.append(char(quint8(w.size())));
        blob += w;
    }
    ByteWriter gd;
    gd.u16(kHeaderWord);
    for (const quint16 c : m_codes)
        gd.u16(c < kControlBase ? renumber[c] : c);

    const QString base = QDir(dir).filePath(name);
    const struct
    {
        const char *ext;
        const QByteArray &data;
    } files[] = {{".WI1", wi1}, {".WI2", wi2.data()}, {".Wgp", blob}, {".GD", gd.data()}};
    for (const auto &f : files)
        if (!writeFileAtomically(base + QLatin1String(f.ext), f.data, error))
            return false;
    return true;
}

} // namespace zep
