#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace zep {

// Code ranges of the word-code stream.
constexpr quint16 kLastWordCode = 63999;
constexpr quint16 kFirstControlCode = 64000;
constexpr quint16 kVerseMarkerBase = 65000;

constexpr quint16 kBracketOpen = 64010;
constexpr quint16 kBracketClose = 64011;
constexpr quint16 kLastGroupEnd = 64020;
constexpr quint16 kFirstToggle = 64110; // toggle groups 0..4
constexpr quint16 kLastToggle = 64114;
constexpr quint16 kFirstVariant = 64401; // variants 1..5
constexpr quint16 kLastVariant = 64405;

// The two codes kept after the real ones, so look-ahead past the end needs no check.
constexpr quint16 kEndSentinel1 = 65001;
constexpr quint16 kEndSentinel2 = 16384;

inline bool isWordCode(quint16 c)
{
    return c <= kLastWordCode;
}
inline bool isControlCode(quint16 c)
{
    return c >= kFirstControlCode && c < kVerseMarkerBase;
}
inline bool isVerseMarker(quint16 c)
{
    return c >= kVerseMarkerBase;
}

// The main text's word-code stream: N codes followed by the two sentinels.
class TgsData
{
public:
    TgsData() { setCodes({}); }

    // Replaces the stream by `codes` and appends the sentinels.
    void setCodes(const QList<quint16> &codes);
    void clear() { setCodes({}); }

    // N, the number of real codes.
    qint32 size() const { return qint32(m_codes.size()) - 2; }
    // The text's last position, N - 1 (-1 for an empty stream).
    qint32 lastPosition() const { return size() - 1; }
    // Code at `pos`; indexes 0..N+1 reach the sentinels, anything else gives the end sentinel.
    quint16 at(qint32 pos) const
    {
        return pos >= 0 && pos < m_codes.size() ? m_codes[pos] : kEndSentinel1;
    }
    quint16 operator[](qint32 pos) const { return at(pos); }
    // The whole array, sentinels included.
    const QList<quint16> &codes() const { return m_codes; }
    // Only the real codes (a copy).
    QList<quint16> realCodes() const { return m_codes.mid(0, size()); }
    // Changes one real code; false outside 0..N-1.
    bool setAt(qint32 pos, quint16 code);

private:
    QList<quint16> m_codes;
};

// Selector array of one sublinear: one byte per place. 0 = the form's own entry, 1..254 = the
// alternative reached by that many links, 255 = no rendering at this place.
constexpr quint8 kNonEntry = 255;

struct tWLxData
{
    QByteArray bytes;

    qint32 size() const { return qint32(bytes.size()); }
    bool isEmpty() const { return bytes.isEmpty(); }
    // Selector at `place`; a place the array does not cover counts as a non-entry.
    quint8 at(qint32 place) const
    {
        return place >= 0 && place < bytes.size() ? quint8(bytes[place]) : kNonEntry;
    }
    bool set(qint32 place, quint8 value)
    {
        if (place < 0 || place >= bytes.size())
            return false;
        bytes[place] = char(value);
        return true;
    }
    void clear() { bytes.clear(); }
};

} // namespace zep
