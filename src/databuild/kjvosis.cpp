#include "databuild/kjvosis.h"

#include "databuild/buildparts.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace zep {

QString KjvVerse::plainText() const
{
    QString s;
    for (const KjvWord &w : words)
        s += w.text;
    return s.simplified();
}

const QStringList &KjvOsisParser::osisBooks()
{
    static const QStringList books = {
        "Gen",  "Exod",   "Lev",    "Num",   "Deut", "Josh",  "Judg", "Ruth", "1Sam", "2Sam",
        "1Kgs", "2Kgs",   "1Chr",   "2Chr",  "Ezra", "Neh",   "Esth", "Job",  "Ps",   "Prov",
        "Eccl", "Song",   "Isa",    "Jer",   "Lam",  "Ezek",  "Dan",  "Hos",  "Joel", "Amos",
        "Obad", "Jonah",  "Mic",    "Nah",   "Hab",  "Zeph",  "Hag",  "Zech", "Mal",  "Matt",
        "Mark", "Luke",   "John",   "Acts",  "Rom",  "1Cor",  "2Cor", "Gal",  "Eph",  "Phil",
        "Col",  "1Thess", "2Thess", "1Tim",  "2Tim", "Titus", "Phlm", "Heb",  "Jas",  "1Pet",
        "2Pet", "1John",  "2John",  "3John", "Jude", "Rev"};
    return books;
}

int KjvOsisParser::bookNumber(const QString &osisBook)
{
    return int(osisBooks().indexOf(osisBook)) + 1;
}

namespace {

void splitAttribute(const QStringView value, QStringList *strongs, QStringList *lemmaTR)
{
    for (const QStringView part : value.split(u' ', Qt::SkipEmptyParts)) {
        if (part.startsWith(u"strong:"))
            strongs->append(part.mid(7).toString());
        else if (lemmaTR && part.startsWith(u"lemma.TR:"))
            lemmaTR->append(part.mid(9).toString());
    }
}

class Parser
{
public:
    explicit Parser(QIODevice &device) : m_xml(&device) {}
    explicit Parser(const QByteArray &data) : m_xml(data) {}

    // Nothing waits at the end for a verse that follows: a part of the file read alone
    // gives what the same part gives within the whole file.
    bool endsClean() const { return !m_inVerse && !m_pendingParagraph && m_pendingTitle.isEmpty(); }

    KjvBible run()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                start();
                break;
            case QXmlStreamReader::EndElement:
                end();
                break;
            case QXmlStreamReader::Characters:
                text();
                break;
            default:
                break;
            }
        }
        if (m_xml.hasError())
            m_bible.error =
                QStringLiteral("%1 (line %2)").arg(m_xml.errorString()).arg(m_xml.lineNumber());
        else if (m_inVerse)
            m_bible.error = QStringLiteral("verse %1 is not closed").arg(m_verseId);
        return std::move(m_bible);
    }

private:
    void start()
    {
        const QStringView name = m_xml.name();
        const QXmlStreamAttributes a = m_xml.attributes();
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return;
        }
        if (name == u"verse") {
            if (a.hasAttribute(QLatin1String("sID")))
                openVerse(a.value(QLatin1String("osisID")).toString());
            else if (a.hasAttribute(QLatin1String("eID")))
                closeVerse(a.value(QLatin1String("eID")).toString());
            // a verse without sID or eID would be a container; the file has none
            m_elementStack.append(Ignored);
            return;
        }
        if (name == u"note" || (name == u"title" && m_inVerse)) {
            m_skipDepth = 1;
            return;
        }
        if (name == u"title" && !m_inVerse) {
            if (a.value(QLatin1String("type")) == u"psalm") {
                m_inPsalmTitle = true;
                m_pendingTitle.clear();
                m_elementStack.append(PsalmTitle);
            } else if (m_headerDepth > 0 && m_bible.title.isEmpty()) {
                m_bible.title = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                m_skipDepth = 1;
            }
            return;
        }
        if (name == u"header") {
            ++m_headerDepth;
            m_elementStack.append(Header);
            return;
        }
        if (name == u"w") {
            KjvWord w;
            w.tagged = true;
            w.added = m_addedDepth > 0;
            splitAttribute(a.value(QLatin1String("lemma")), &w.strongs, &w.lemmaTR);
            for (const QStringView m :
                 a.value(QLatin1String("morph")).split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype colon = m.indexOf(u':');
                w.morph.append(m.mid(colon + 1).toString());
            }
            if (QList<KjvWord> *target = currentList()) {
                target->append(std::move(w));
                m_inWord = true;
            }
            m_elementStack.append(Word);
            return;
        }
        if (name == u"transChange") {
            const bool added = a.value(QLatin1String("type")) == u"added";
            if (added)
                ++m_addedDepth;
            m_elementStack.append(added ? Added : Ignored);
            return;
        }
        if (name == u"divineName") {
            ++m_divineDepth;
            m_elementStack.append(DivineName);
            return;
        }
        if (name == u"milestone") {
            const QStringView type = a.value(QLatin1String("type"));
            if (m_inVerse && (type == u"x-p" || type == u"x-extra-p") && m_verseHasText == false)
                m_bible.verses.last().paragraph = true;
            else if (!m_inVerse && (type == u"x-p" || type == u"x-extra-p"))
                m_pendingParagraph = true;
        }
        m_elementStack.append(Ignored);
    }

    void end()
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        if (m_elementStack.isEmpty())
            return;
        switch (m_elementStack.takeLast()) {
        case Word:
            m_inWord = false;
            break;
        case Added:
            --m_addedDepth;
            break;
        case PsalmTitle:
            m_inPsalmTitle = false;
            break;
        case Header:
            --m_headerDepth;
            break;
        case DivineName:
            --m_divineDepth;
            break;
        case Ignored:
            break;
        }
    }

    void text()
    {
        if (m_skipDepth > 0)
            return;
        QList<KjvWord> *target = currentList();
        if (!target)
            return;
        // the name of God in small capitals, as the printed text has it (LORD, GOD)
        const QString upper = m_divineDepth > 0 ? m_xml.text().toString().toUpper() : QString();
        const QStringView t = m_divineDepth > 0 ? QStringView(upper) : m_xml.text();
        if (m_inWord && !target->isEmpty()) {
            target->last().text += t;
        } else {
            // untagged text; the translators' additions without <w> still count as added
            const bool added = m_addedDepth > 0;
            if (!target->isEmpty() && !target->last().tagged && target->last().added == added) {
                target->last().text += t;
            } else {
                KjvWord w;
                w.text = t.toString();
                w.added = added;
                target->append(std::move(w));
            }
        }
        if (m_inVerse && !t.trimmed().isEmpty())
            m_verseHasText = true;
    }

    QList<KjvWord> *currentList()
    {
        if (m_inVerse)
            return &m_bible.verses.last().words;
        if (m_inPsalmTitle)
            return &m_pendingTitle;
        return nullptr;
    }

    void openVerse(const QString &osisId)
    {
        if (m_inVerse) {
            m_bible.error = QStringLiteral("verse %1 opens inside %2").arg(osisId, m_verseId);
            m_xml.raiseError(m_bible.error);
            return;
        }
        const QStringList parts = osisId.split(u'.');
        KjvVerse v;
        if (parts.size() == 3) {
            v.osisBook = parts[0];
            v.book = KjvOsisParser::bookNumber(parts[0]);
            v.chapter = parts[1].toInt();
            v.verse = parts[2].toInt();
        }
        if (v.chapter <= 0 || v.verse <= 0) {
            m_xml.raiseError(QStringLiteral("bad verse reference \"%1\"").arg(osisId));
            return;
        }
        v.paragraph = m_pendingParagraph;
        m_pendingParagraph = false;
        if (!m_pendingTitle.isEmpty()) {
            v.title = std::move(m_pendingTitle);
            m_pendingTitle.clear();
        }
        m_bible.verses.append(std::move(v));
        m_inVerse = true;
        m_verseHasText = false;
        m_verseId = osisId;
    }

    void closeVerse(const QString &eid)
    {
        if (!m_inVerse || eid != m_verseId) {
            m_xml.raiseError(
                QStringLiteral("verse end \"%1\" does not match \"%2\"").arg(eid, m_verseId));
            return;
        }
        m_inVerse = false;
        m_inWord = false;
    }

    enum Kind { Ignored, Word, Added, PsalmTitle, Header, DivineName };

    QXmlStreamReader m_xml;
    KjvBible m_bible;
    QList<Kind> m_elementStack;
    QList<KjvWord> m_pendingTitle;
    QString m_verseId;
    int m_skipDepth = 0;
    int m_addedDepth = 0;
    int m_headerDepth = 0;
    int m_divineDepth = 0;
    bool m_inVerse = false;
    bool m_inWord = false;
    bool m_inPsalmTitle = false;
    bool m_verseHasText = false;
    bool m_pendingParagraph = false;
};

} // namespace

KjvBible KjvOsisParser::parse(QIODevice &device)
{
    return Parser(device).run();
}

KjvBible KjvOsisParser::parseFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        KjvBible b;
        b.error = QStringLiteral("Open Error %1").arg(path);
        return b;
    }
    const QByteArray data = f.readAll();
    // The books are read side by side, each as a document of its own within the file's outer
    // elements; anything unusual at their edges and the file is read in one piece, so that
    // the result and any error are those of a reading from start to end.
    const QByteArray bookStart = "<div type=\"book\"";
    QList<qsizetype> starts;
    for (qsizetype at = data.indexOf(bookStart); at >= 0; at = data.indexOf(bookStart, at + 1))
        starts.append(at);
    if (starts.size() < 2) {
        QBuffer whole;
        whole.setData(data);
        whole.open(QIODevice::ReadOnly);
        return parse(whole);
    }
    const QByteArray outerOpen = "<osis><osisText>";
    const QByteArray outerClose = "</osisText></osis>";
    const int parts = int(starts.size());
    std::vector<KjvBible> read(parts);
    std::vector<char> clean(parts);
    forEachIndex(parts, [&](int i) {
        // the first part holds the header, the last the end of the outer elements
        const qsizetype from = i == 0 ? 0 : starts[i];
        const qsizetype to = i + 1 < parts ? starts[i + 1] : data.size();
        QByteArray text = i == 0 ? QByteArray() : outerOpen;
        text += QByteArrayView(data).sliced(from, to - from);
        if (i + 1 < parts)
            text += outerClose;
        Parser p(text);
        read[i] = p.run();
        clean[i] = read[i].ok() && p.endsClean();
    });
    if (std::find(clean.begin(), clean.end(), 0) != clean.end()) {
        QBuffer whole;
        whole.setData(data);
        whole.open(QIODevice::ReadOnly);
        return parse(whole);
    }
    KjvBible bible = std::move(read[0]);
    for (int i = 1; i < parts; ++i)
        bible.verses.append(std::move(read[i].verses));
    return bible;
}

} // namespace zep
