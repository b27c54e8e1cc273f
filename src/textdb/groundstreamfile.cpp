#include "textdb/groundstreamfile.h"

#include "core/atomicfile.h"
#include "textdb/bytes.h"
#include "textdb/chunkfile.h"
#include "textdb/wordlist.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamWriter>

namespace zep {

namespace {

QList<QDomElement> childElements(const QDomNode &n)
{
    QList<QDomElement> out;
    for (QDomElement e = n.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

QString childText(const QList<QDomElement> &children, int i)
{
    return i < children.size() ? children[i].text() : QString();
}

} // namespace

QStringList GroundStreamContent::variantCaptions() const
{
    QStringList out;
    for (const GsVariant &v : variants)
        out.append(v.caption());
    return out;
}

void parseGroundStreamHeader(const QByteArray &xml, GroundStreamContent &out)
{
    out.xmlParsed = false;
    out.books.clear();
    out.variants.clear();
    out.ont.clear();
    QDomDocument doc;
    if (xml.isEmpty() || !doc.setContent(xml))
        return;
    out.xmlParsed = true;

    const QDomNodeList books = doc.elementsByTagName(QStringLiteral("BOOKS"));
    if (!books.isEmpty()) {
        for (const QDomElement &b : childElements(books.at(0))) {
            if (out.books.size() >= kMaxStreamBooks)
                break;
            const QList<QDomElement> f = childElements(b);
            Tbk_rec rec;
            rec.Code = childText(f, 0).left(3);
            rec.Name = childText(f, 1);
            rec.Abbr = childText(f, 2).left(5);
            rec.Chapters = quint8(qBound(0, childText(f, 3).trimmed().toInt(), 255));
            rec.testament =
                childText(f, 4) == QLatin1String("OT") ? Testament::Old : Testament::New;
            out.books.append(rec);
        }
    }
    const QDomNodeList variants = doc.elementsByTagName(QStringLiteral("VARIANTS"));
    if (!variants.isEmpty()) {
        for (const QDomElement &v : childElements(variants.at(0))) {
            if (out.variants.size() >= kMaxStreamVariants)
                break;
            const QList<QDomElement> f = childElements(v);
            out.variants.append({childText(f, 0), childText(f, 1)});
        }
    }
    const QDomNodeList ont = doc.elementsByTagName(QStringLiteral("ONT"));
    if (!ont.isEmpty())
        out.ont = ont.at(0).toElement().text();
}

GroundStreamResult parseGroundStreamFile(const QByteArray &file, GroundStreamContent &out)
{
    out = GroundStreamContent();
    const auto take = [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
        if (!complete)
            return true;
        if (h.tag == kTagHeaderXml) {
            out.headerXml = payload;
            parseGroundStreamHeader(payload, out);
        } else if (h.tag == kTagStreamCodes && h.size == 2) {
            ByteReader r(payload);
            out.codes.resize(h.count);
            for (qint32 k = 0; k < h.count; ++k)
                out.codes[k] = r.u16();
            out.hasCodes = true;
        } else if (h.tag == kTagChapterIndex && h.size == TChapterRec::kSize) {
            out.hasChapters =
                decodeChapterRecords(payload, out.chapters, TCalcpos::kMaxChapterRecords);
            if (!out.hasChapters)
                out.chapters.clear();
        }
        return true;
    };
    switch (readChunkFile(file, kTagStreamFile, take)) {
    case ChunkFileResult::Ok:
        return GroundStreamResult::Ok;
    case ChunkFileResult::Truncated:
        return GroundStreamResult::Truncated;
    case ChunkFileResult::WrongTag:
        return GroundStreamResult::WrongTag;
    case ChunkFileResult::WrongVersion:
        return GroundStreamResult::WrongVersion;
    }
    return GroundStreamResult::Truncated;
}

QByteArray groundStreamHeaderXml(const QList<Tbk_rec> &books, const QList<GsVariant> &variants,
                                 const QString &ont)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("GS"));
    w.writeTextElement(QStringLiteral("ONT"), ont);
    w.writeStartElement(QStringLiteral("BOOKS"));
    for (const Tbk_rec &b : books) {
        w.writeStartElement(QStringLiteral("BOOK"));
        w.writeTextElement(QStringLiteral("code"), b.Code);
        w.writeTextElement(QStringLiteral("name"), b.Name);
        w.writeTextElement(QStringLiteral("abbr"), b.Abbr);
        w.writeTextElement(QStringLiteral("chapters"), QString::number(b.Chapters));
        w.writeTextElement(QStringLiteral("testament"), b.testament == Testament::Old
                                                            ? QStringLiteral("OT")
                                                            : QStringLiteral("NT"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("VARIANTS"));
    for (const GsVariant &v : variants) {
        w.writeStartElement(QStringLiteral("VARIANT"));
        w.writeTextElement(QStringLiteral("abbr"), v.abbreviation);
        w.writeTextElement(QStringLiteral("desc"), v.description);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

QByteArray encodeGroundStreamFile(const QByteArray &headerXml, const QList<quint16> &codes,
                                  const QList<TChapterRec> &chapters)
{
    const int chunks = (headerXml.isEmpty() ? 0 : 1) + 2;
    ChunkWriter w;
    w.fileHeader(kTagStreamFile, kChunkPlain, 1, chunks);
    if (!headerXml.isEmpty())
        w.chunk(kTagHeaderXml, kChunkPlain, headerXml);
    ByteWriter c;
    for (quint16 code : codes)
        c.u16(code);
    w.chunk(kTagStreamCodes, kChunkPlain, qint32(codes.size()), 2, c.data());
    w.chunk(kTagChapterIndex, kChunkPlain, qint32(chapters.size()), TChapterRec::kSize,
            encodeChapterRecords(chapters));
    return w.data();
}

bool writeGroundStreamFile(const QString &path, const QByteArray &headerXml,
                           const QList<quint16> &codes, const QList<TChapterRec> &chapters,
                           QString *error)
{
    return writeFileAtomically(path, encodeGroundStreamFile(headerXml, codes, chapters), error);
}

} // namespace zep
