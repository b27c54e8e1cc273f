#pragma once

#include "textdb/indexpos.h"
#include "textdb/passageref.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QString>

namespace zep {

// Chunk tags of a label-indexed text file (file tag -2000).
constexpr qint16 kTagTxtDataBlock = 1000;    // 40 bytes, stored inverted
constexpr qint16 kTagTxtCompat = 1010;       // count x 51 bytes, stored inverted
constexpr qint16 kTagTxtHeaderXml = 1100;    // stored inverted
constexpr qint16 kTagTxtText = 1200;         // the text itself
constexpr qint16 kTagTxtLabelIndex = -2100;  // group of 3 x 3 sub-chunks
constexpr qint16 kTagTxtLabels = 2110;       // labels of one level, one after another
constexpr qint16 kTagTxtLabelLengths = 2120; // one length byte per label
constexpr qint16 kTagTxtEntries = 2130;      // count x 8: label index, child

// Everything a label-indexed text file holds; used to write one.
struct LabelIndexedText
{
    QByteArray dataBlock;            // written as 40 bytes (cut or padded)
    QList<QByteArray> compatEntries; // each written as 51 bytes
    QByteArray headerXml;
    QByteArray text;
    T2IDX levels[3];

    // Builds the text and the three index levels from verses in order. Consecutive verses
    // with the same book (and chapter) label share their book (and chapter) entry.
    struct Verse
    {
        tbcvs labels;
        QByteArray text;
    };
    static LabelIndexedText fromVerses(const QList<Verse> &verses);
};

QByteArray encodeLabelIndexedText(const LabelIndexedText &t);
bool writeLabelIndexedText(const QString &path, const LabelIndexedText &t,
                           QString *error = nullptr);

// A text whose verses are named by labels: the label index is read once, the text is read
// in blocks from the open file as verses are asked for.
class TtxtData
{
public:
    enum ReadResult {
        ReadOk = 0,
        ReadNotOpen = 1,  // Open was not called or failed
        ReadWrongTag = 2, // not a label-indexed text file, or an unknown version
        ReadCorrupt = 3,  // truncated chunk, bad label lengths, missing index level or text
    };
    static constexpr qsizetype kBufferSize = 64000;

    QString Dir() const { return m_dir; }
    void setDir(const QString &dir) { m_dir = dir; }
    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    bool Open();
    void close();
    ReadResult ReadIndex();
    // Finds the labels and reads the text from that verse on; false when not found.
    bool GoTo(const tbcvs &labels);
    // The current verse's text and labels; then the next verse becomes current. False at the
    // end of the text or when the file does not give the verse.
    bool TakeVerse(QByteArray &text, tbcvs *labels = nullptr);

    Tindexpos &index() { return m_index; }
    const QByteArray &dataBlock() const { return m_dataBlock; }
    const QList<QByteArray> &compatEntries() const { return m_compat; }
    const QDomDocument &headerXml() const { return m_xml; }
    qint64 textOffset() const { return m_textOffset; }
    qint64 textLength() const { return m_textLength; }
    tbcvs currentLabels() const { return m_labels; }

private:
    // Forgets what the last file's chunks said; the read buffer goes with them.
    void clearIndex();
    ReadResult readIndexChunks();
    bool fill(qint32 position);
    bool readIndexGroup(qint64 &pos, qint64 subChunks);

    QString m_dir;
    QString m_name;
    QFile m_file;
    Tindexpos m_index;
    QByteArray m_dataBlock;
    QList<QByteArray> m_compat;
    QDomDocument m_xml;
    qint64 m_textOffset = -1;
    qint64 m_textLength = 0;
    QByteArray m_buffer;
    qint32 m_bufferStart = 0; // text position of m_buffer[0]
    tbcvs m_labels;
};

} // namespace zep
