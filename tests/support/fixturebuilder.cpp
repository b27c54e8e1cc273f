#include "support/fixturebuilder.h"

#include "core/atomicfile.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"
#include "textdb/selectorfile.h"

#include <QDir>
#include <QFileInfo>

namespace zep::test {

StreamBuilder &StreamBuilder::book(const QString &code, const QString &name, const QString &abbr,
                                   char testament)
{
    Tbk_rec b;
    b.Code = code;
    b.Name = name;
    b.Abbr = abbr;
    b.Chapters = 0;
    b.testament = testamentOfLetter(testament);
    m_books.append(b);
    return *this;
}

StreamBuilder &StreamBuilder::chapter(int number)
{
    if (m_books.isEmpty())
        book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"));
    Tbk_rec &b = m_books.last();
    b.Chapters = quint8(b.Chapters + 1);
    TChapterRec r;
    r.Book = quint8(m_books.size());
    r.Chapter = quint8(number);
    r.Verses = 0;
    r.Start = position();
    m_chapters.append(r);
    return *this;
}

StreamBuilder &StreamBuilder::verse(int number, char suffix)
{
    m_codes.append(quint16(65000 + number));
    m_codes.append(quint16(64000 + quint8(suffix)));
    if (!m_chapters.isEmpty())
        m_chapters.last().Verses = quint8(qMax<int>(m_chapters.last().Verses, number));
    return *this;
}

StreamBuilder &StreamBuilder::word(quint16 c)
{
    m_codes.append(c);
    return *this;
}

StreamBuilder &StreamBuilder::words(std::initializer_list<quint16> codes)
{
    for (quint16 c : codes)
        m_codes.append(c);
    return *this;
}

StreamBuilder &StreamBuilder::words(const QList<quint16> &codes)
{
    m_codes.append(codes);
    return *this;
}

StreamBuilder &StreamBuilder::code(quint16 c)
{
    m_codes.append(c);
    return *this;
}

StreamBuilder &StreamBuilder::variantInfo(const QString &abbreviation, const QString &description)
{
    m_variants.append({abbreviation, description});
    return *this;
}

StreamBuilder &StreamBuilder::coverage(const QString &ont)
{
    m_ont = ont;
    return *this;
}

QByteArray StreamBuilder::headerXml() const
{
    return groundStreamHeaderXml(m_books, m_variants, m_ont);
}

QByteArray StreamBuilder::file() const
{
    return encodeGroundStreamFile(headerXml(), m_codes, m_chapters);
}

QList<Twlistrec> rings(const QList<QStringList> &forms)
{
    QList<Twlistrec> out(forms.size());
    for (qsizetype k = 0; k < forms.size(); ++k) {
        const QStringList &r = forms[k];
        QList<qint32> members{qint32(k)};
        out[k].text = r.isEmpty() ? QByteArray() : r[0].toUtf8();
        for (qsizetype a = 1; a < r.size(); ++a) {
            members.append(qint32(out.size()));
            out.append({0, 0, r[a].toUtf8()});
        }
        for (qsizetype m = 0; m < members.size(); ++m) {
            const bool lastMember = m + 1 == members.size();
            out[members[m]].link = lastMember ? qint32(k) : members[m + 1];
            out[members[m]].flags = lastMember ? 0 : 0x20;
        }
    }
    return out;
}

QByteArray wordListHeaderXml(const WordListFixture &desc)
{
    auto element = [](const char *name, const QString &text) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), text.toHtmlEscaped());
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><WL>");
    if (!desc.id.isEmpty())
        xml += element("id", desc.id);
    if (!desc.desS.isEmpty())
        xml += element("desS", desc.desS);
    if (!desc.rights.isEmpty())
        xml += element("rights", desc.rights);
    if (!desc.lng.isEmpty())
        xml += element("lng", desc.lng);
    xml += element("rtl", desc.rtl ? QStringLiteral("1") : QStringLiteral("0"));
    xml += desc.extraXml + QStringLiteral("</WL>");
    return xml.toUtf8();
}

QByteArray wordListFile(const WordListFixture &desc)
{
    const quint16 hv = desc.invertHeaderChunks ? kChunkInverted : kChunkPlain;
    ChunkWriter w;
    w.fileHeader(kTagWordListFile, kChunkPlain, 1, 5 + desc.extraChunkCount);

    TDataBlock block;
    block.verData = desc.dataVersion;
    w.chunk(kTagDataBlock, hv, 1, kDataBlockSize, block.encode());

    QByteArray compat;
    TCompatEntry first;
    first.code = desc.compatCode;
    first.required = desc.required;
    compat.append(first.encode());
    for (int i = 0; i < 2; ++i) {
        QByteArray e =
            i < desc.moreCompat.size() ? desc.moreCompat[i].left(kCompatEntrySize) : QByteArray();
        e.append(QByteArray(kCompatEntrySize - e.size(), '\0'));
        compat.append(e);
    }
    w.chunk(kTagCompatibility, hv, kCompatEntries, kCompatEntrySize, compat);
    w.chunk(kTagHeaderXml, hv, desc.headerXml.isEmpty() ? wordListHeaderXml(desc) : desc.headerXml);

    QByteArray data = w.data();
    data.append(desc.extraChunks);

    ChunkWriter e;
    ByteWriter records;
    QByteArray texts;
    for (const Twlistrec &r : desc.entries) {
        records.u8(quint8(r.text.size()));
        records.i32(r.link);
        records.u8(r.flags);
        texts.append(r.text);
    }
    e.chunk(kTagEntryRecords, kChunkPlain, qint32(desc.entries.size()), kEntryRecordSize,
            records.data());
    e.chunk(kTagEntryTexts, kChunkPlain, texts);
    data.append(e.data());
    return data;
}

FixtureBuilder::FixtureBuilder(const QString &programDir) : m_root(QDir::cleanPath(programDir)) {}

bool FixtureBuilder::ensureDir(const QString &dir)
{
    return QDir().mkpath(dir);
}

bool FixtureBuilder::writeRaw(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = m_root + '/' + relativePath;
    return ensureDir(QFileInfo(path).absolutePath()) && writeFileAtomically(path, bytes);
}

bool FixtureBuilder::writeStream(const QString &mainText, const StreamBuilder &stream)
{
    return ensureDir(dataDir(mainText)) &&
           writeFileAtomically(dataDir(mainText) + mainText + QStringLiteral(".gs"), stream.file());
}

bool FixtureBuilder::writeWordList(const QString &mainText, const WordListFixture &desc)
{
    return ensureDir(dataDir(mainText)) &&
           writeFileAtomically(dataDir(mainText) + desc.fileName, wordListFile(desc));
}

bool FixtureBuilder::writeSelectors(const QString &mainText, const QString &wordListFileName,
                                    const QByteArray &selectors)
{
    tWLxData d;
    d.bytes = selectors;
    return ensureDir(dataDir(mainText)) &&
           writeSelectorFile(dataDir(mainText) + selectorFileName(wordListFileName), d);
}

bool FixtureBuilder::writeMainText(const QString &mainText, const StreamBuilder &stream,
                                   WordListFixture mainList,
                                   const QList<SublinearFixture> &sublinears)
{
    if (mainList.fileName.isEmpty())
        mainList.fileName = mainText + QStringLiteral(".WL0");
    if (!writeStream(mainText, stream) || !writeWordList(mainText, mainList))
        return false;
    for (const SublinearFixture &s : sublinears) {
        if (!writeWordList(mainText, s.wordList))
            return false;
        if (!s.writeSelectors)
            continue;
        const QByteArray sel =
            s.selectors.isEmpty() ? QByteArray(stream.codes().size(), '\0') : s.selectors;
        if (!writeSelectors(mainText, s.wordList.fileName, sel))
            return false;
    }
    return true;
}

bool FixtureBuilder::writeTranslationTables(const QString &name, const QList<TChapterRec> &records,
                                            const BookTableText &table)
{
    const QString dir = m_root + '/' + name + QStringLiteral(".t/");
    return ensureDir(dir) && writeGdiFile(dir + name + QStringLiteral(".gdi"), records) &&
           writeBkFile(dir + name + QStringLiteral(".bk"), table);
}

bool FixtureBuilder::writeBooksIni(const QList<IniSection> &sections)
{
    return ensureDir(m_root) && writeIniFile(m_root + QStringLiteral("/books.ini"), sections);
}

} // namespace zep::test
