#include "textdb/gndstream.h"

#include "core/atomicfile.h"

namespace zep {

TGndStream::TGndStream(const TgsData &stream, const TStreamSwitches &committed)
    : m_main(stream), m_committed(committed)
{
}

void TGndStream::Prepare()
{
    Bracket = false;
    Suffix = ' ';
    Verse = 1;
    NewVerse = false;
    Variant = -1;
    WordVisible = true;
    Code = 0;
    variantBool = m_committed.variantBool;
    toggleFlag = {m_committed.toggles, m_committed.toggles, m_committed.toggles,
                  m_committed.TxtCmsShow, m_committed.TxtCmsShow};
    // The walk never runs into the sentinels.
    End = qMin(End, stream().lastPosition());
    Start = qMax(Start, 0);
    Pos = Start;
    VersePos = Start;
    WordPos = Start;
    m_markPos = Start;
    m_markVerse = Verse;
    m_markSuffix = Suffix;
    EndReached = Start >= End;
    m_done = Start > End;
    m_vsMode = false;
}

void TGndStream::advance()
{
    if (Pos < End)
        ++Pos;
    else {
        EndReached = true;
        m_done = true;
    }
}

bool TGndStream::Next()
{
    const TgsData &s = stream();
    if (m_done) {
        Code = 0;
        return false;
    }
    enum class VariantState { None, Shown, Hidden };
    bool shown = false;
    do {
        Variant = -1;
        WordVisible = true;
        VariantState state = VariantState::None;
        while (!isWordCode(s.at(Pos))) {
            const quint16 c = s.at(Pos);
            if (isVerseMarker(c)) {
                NewVerse = true;
                const qint32 markerPos = Pos;
                // The verse-information code after a marker is never read as a word.
                advance();
                if (m_done)
                    break;
                if (!m_vsMode) {
                    VersePos = markerPos;
                    Verse = int(c) - kVerseMarkerBase;
                    const quint8 suffix = quint8(s.at(Pos) & 0xff);
                    Suffix = suffix ? char(suffix) : ' ';
                    m_markPos = VersePos;
                    m_markVerse = Verse;
                    m_markSuffix = Suffix;
                }
            } else if (c >= kFirstVariant && c <= kLastVariant) {
                const int v = c - kFirstVariant + 1;
                if (variantBool[size_t(v - 1)]) {
                    Variant = v;
                    state = VariantState::Shown;
                } else if (state != VariantState::Shown) {
                    state = VariantState::Hidden;
                }
            } else if (c >= kBracketOpen && c <= kLastGroupEnd) {
                Variant = -1;
                state = VariantState::None;
                if (c == kBracketOpen)
                    Bracket = true;
                else if (c == kBracketClose)
                    Bracket = false;
            } else if (c >= kFirstToggle && c <= kLastToggle) {
                if (!toggleFlag[size_t(c - kFirstToggle)])
                    WordVisible = false;
            }
            advance();
            if (m_done)
                break;
        }
        const quint16 c = s.at(Pos);
        if (!isWordCode(c))
            break;
        shown = state != VariantState::Hidden && WordVisible && !isExcluded(c);
        Code = c;
        WordPos = Pos;
        advance();
    } while (!shown && !m_done);
    if (!shown)
        Code = 0;
    return shown;
}

void TGndStream::RewindToVerse()
{
    Pos = m_markPos;
    Verse = m_markVerse;
    Suffix = m_markSuffix;
    VersePos = m_markPos;
    EndReached = Pos >= End;
    m_done = Pos > End;
}

void TGndStream::setVsMode(bool on)
{
    if (on == m_vsMode)
        return;
    if (on) {
        m_savedPos = Pos;
        m_savedVerse = Verse;
        m_savedSuffix = Suffix;
        m_savedVersePos = VersePos;
        m_savedEndReached = EndReached;
        m_savedDone = m_done;
    } else {
        Pos = m_savedPos;
        Verse = m_savedVerse;
        Suffix = m_savedSuffix;
        VersePos = m_savedVersePos;
        EndReached = m_savedEndReached;
        m_done = m_savedDone;
    }
    m_vsMode = on;
}

void TGndStream::setExcluded(const QList<quint16> &codes)
{
    m_excluded = codes.size() <= kMaxExcluded ? codes : codes.mid(0, kMaxExcluded);
    m_excludedBits = 0;
    for (quint16 c : std::as_const(m_excluded))
        m_excludedBits |= quint64(1) << (c & 63);
}

bool TGndStream::setStreamFile(const QString &path)
{
    if (path == m_fileName)
        return true;
    m_fileName = path;
    m_file.clear();
    if (path.isEmpty())
        return true;
    return readStreamFile(path, m_file);
}

void TGndStream::setStream(const QString &path, const TgsData &codes)
{
    m_fileName = path;
    m_file = codes;
}

bool readStreamFile(const QString &path, TgsData &data)
{
    data.clear();
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return false;
    QList<quint16> codes(bytes.size() / 2);
    const uchar *b = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < codes.size(); ++i)
        codes[i] = quint16(b[2 * i] | (b[2 * i + 1] << 8));
    data.setCodes(codes);
    return true;
}

} // namespace zep
