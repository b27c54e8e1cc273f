#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

namespace zep {

// Little-endian reads over a byte buffer. A read past the end yields 0 (or an empty array),
// leaves the position at the end and clears ok(); nothing ever reads outside the buffer.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &data, qsizetype pos = 0) : m_data(data), m_pos(pos) {}

    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    bool atEnd() const { return remaining() == 0; }
    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_data.size()) {
            m_ok = false;
            m_pos = m_data.size();
        } else {
            m_pos = pos;
        }
    }
    void skip(qint64 n) { seek(n < 0 || n > remaining() ? -1 : m_pos + qsizetype(n)); }

    quint8 u8() { return quint8(take(1) ? m_data[m_pos - 1] : 0); }
    qint16 i16() { return qint16(u16()); }
    quint16 u16() { return quint16(uint(le(2))); }
    qint32 i32() { return qint32(quint32(le(4))); }
    quint32 u32() { return quint32(le(4)); }
    qint64 i64() { return qint64(le(8)); }
    double f64()
    {
        const quint64 bits = le(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    QByteArray bytes(qint64 n)
    {
        if (n < 0 || n > remaining()) {
            m_ok = false;
            m_pos = m_data.size();
            return {};
        }
        QByteArray out = m_data.mid(m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return out;
    }

private:
    bool take(int n)
    {
        if (remaining() < n) {
            m_ok = false;
            m_pos = m_data.size();
            return false;
        }
        m_pos += n;
        return true;
    }
    quint64 le(int n)
    {
        if (!take(n))
            return 0;
        quint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(m_data[m_pos - n + i]);
        return v;
    }

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Little-endian writes appended to a byte buffer.
class ByteWriter
{
public:
    QByteArray &data() { return m_data; }
    const QByteArray &data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

    void u8(quint8 v) { m_data.append(char(v)); }
    void i16(qint16 v) { le(quint16(v), 2); }
    void u16(quint16 v) { le(v, 2); }
    void i32(qint32 v) { le(quint32(v), 4); }
    void u32(quint32 v) { le(v, 4); }
    void i64(qint64 v) { le(quint64(v), 8); }
    void f64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        le(bits, 8);
    }
    void bytes(const QByteArray &b) { m_data.append(b); }
    // A fixed-size field: `b` cut or padded with zero bytes to `n`.
    void fixed(const QByteArray &b, qsizetype n)
    {
        m_data.append(b.left(n));
        if (b.size() < n)
            m_data.append(QByteArray(n - b.size(), '\0'));
    }

private:
    void le(quint64 v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_data.append(char((v >> (8 * i)) & 0xff));
    }

    QByteArray m_data;
};

} // namespace zep
