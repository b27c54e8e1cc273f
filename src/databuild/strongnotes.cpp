#include "databuild/strongnotes.h"

#include "core/atomicfile.h"
#include "databuild/buildcontext.h"
#include "notes/strongnotefiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zep {

namespace {

// Note texts keep to plain words: a backslash would start markup.
QString clean(const QString &s)
{
    QString t = s.simplified();
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return t;
}

QString label(const QStringView language, const QStringView number)
{
    const QChar letter = language.startsWith(u'H', Qt::CaseInsensitive) ? u'H' : u'G';
    return QString(letter) + QString::number(number.toInt());
}

QString attr(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Text of the current element with its inline children: Strong references as labels, Greek
// words by their letters, notes left out. Leaves the reader on the element's end.
QString inlineText(QXmlStreamReader &xml, bool hebrew)
{
    QString out;
    int depth = 1;
    int skip = 0;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView n = xml.name();
            if (skip) {
                ++skip;
            } else if (n == u"note") {
                skip = 1;
            } else if (n == u"strongsref") {
                out += label(xml.attributes().value(QLatin1String("language")),
                             xml.attributes().value(QLatin1String("strongs")));
            } else if (n == u"greek") {
                out += attr(xml, "unicode");
            } else if (n == u"pronunciation") {
                out += attr(xml, "strongs");
            } else if (hebrew && n == u"w" && xml.attributes().hasAttribute(QLatin1String("src"))) {
                out += label(u"H", QStringView(attr(xml, "src")).mid(1));
                skip = 1; // the element's text repeats the number
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (skip)
                --skip;
            break;
        case QXmlStreamReader::Characters:
            if (!skip)
                out += xml.text();
            break;
        default:
            break;
        }
    }
    return clean(out);
}

StrongDictionary finish(QXmlStreamReader &xml, StrongDictionary d)
{
    if (xml.hasError())
        d.error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    else if (d.entries.isEmpty())
        d.error = QStringLiteral("no entries");
    return d;
}

} // namespace

QStringList StrongEntry::noteLines() const
{
    QStringList lines;
    QString head = QStringLiteral("\\@") + lemma + QStringLiteral("\\@");
    if (!translit.isEmpty())
        head += QLatin1Char(' ') + translit;
    if (!pronunciation.isEmpty())
        head += QStringLiteral(" (") + pronunciation + QLatin1Char(')');
    if (!partOfSpeech.isEmpty())
        head += QStringLiteral(" [") + partOfSpeech + QLatin1Char(']');
    lines.append(head);
    auto section = [&lines](const char *name, const QString &text) {
        if (!text.isEmpty())
            lines.append(QStringLiteral("(\\") + QLatin1String(name) + QStringLiteral(":\\) ") +
                         text);
    };
    section("Derivation", derivation);
    section("Definition", definition);
    section("KJV", usage);
    section("See", see.join(QStringLiteral(", ")));
    return lines;
}

StrongDictionary readGreekStrongs(QIODevice &device)
{
    QXmlStreamReader xml(&device);
    StrongDictionary d;
    d.title = QStringLiteral("Strong's Greek Dictionary");
    StrongEntry *e = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.name();
        if (n == u"entry") {
            d.entries.append(StrongEntry());
            e = &d.entries.last();
            e->language = u'G';
            e->number = attr(xml, "strongs").toInt();
            if (e->number < 1 || e->number > 99999) {
                xml.raiseError(QStringLiteral("entry number \"%1\"").arg(attr(xml, "strongs")));
                break;
            }
        } else if (!e) {
            continue;
        } else if (n == u"greek" && e->lemma.isEmpty()) {
            e->lemma = attr(xml, "unicode");
            e->translit = attr(xml, "translit");
        } else if (n == u"pronunciation" && e->pronunciation.isEmpty()) {
            e->pronunciation = clean(attr(xml, "strongs"));
        } else if (n == u"strongs_derivation") {
            e->derivation = inlineText(xml, false);
        } else if (n == u"strongs_def") {
            e->definition = inlineText(xml, false);
        } else if (n == u"kjv_def") {
            QString usage = inlineText(xml, false);
            if (usage.startsWith(QLatin1String(":--")))
                usage = usage.mid(3).trimmed();
            e->usage = usage;
        } else if (n == u"see") {
            const QString l = label(xml.attributes().value(QLatin1String("language")),
                                    xml.attributes().value(QLatin1String("strongs")));
            if (!e->see.contains(l))
                e->see.append(l);
        }
    }
    // the e-text writes some accents as their polytonic twins (oxia for tonos); the texts
    // keep the composed forms the Greek main text uses
    for (StrongEntry &x : d.entries)
        for (QString *t : {&x.lemma, &x.translit, &x.derivation, &x.definition, &x.usage})
            *t = t->normalized(QString::NormalizationForm_C);
    return finish(xml, std::move(d));
}

StrongDictionary readHebrewStrongs(QIODevice &device)
{
    QXmlStreamReader xml(&device);
    StrongDictionary d;
    d.title = QStringLiteral("Strong's Hebrew Dictionary");
    StrongEntry *e = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.name();
        if (n == u"entry") {
            d.entries.append(StrongEntry());
            e = &d.entries.last();
            e->language = u'H';
            const QString id = attr(xml, "id");
            e->number = id.startsWith(QLatin1Char('H')) ? id.mid(1).toInt() : 0;
            if (e->number < 1 || e->number > 99999) {
                xml.raiseError(QStringLiteral("entry id \"%1\"").arg(id));
                break;
            }
        } else if (!e) {
            continue;
        } else if (n == u"w" && e->lemma.isEmpty()) {
            e->translit = attr(xml, "xlit");
            e->pronunciation = clean(attr(xml, "pron"));
            e->partOfSpeech = attr(xml, "pos");
            e->lemma = clean(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (n == u"source") {
            e->derivation = inlineText(xml, true);
        } else if (n == u"meaning") {
            e->definition = inlineText(xml, true);
        } else if (n == u"usage") {
            e->usage = inlineText(xml, true);
        } else if (n == u"note") {
            xml.skipCurrentElement(); // the editors' corrections to the e-text
        }
    }
    return finish(xml, std::move(d));
}

namespace {

struct DictionarySource
{
    const char *path;
    const char *name;
    QChar letter;
    StrongDictionary (*read)(QIODevice &);
    const char *source;
    const char *rights;
};

bool writeNotice(const QString &path, const DictionarySource &s, int entries, QString *error)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("header"));
    w.writeTextElement(QStringLiteral("name"), QLatin1String(s.name));
    w.writeTextElement(QStringLiteral("entries"), QString::number(entries));
    w.writeTextElement(QStringLiteral("source"), QString::fromUtf8(s.source));
    w.writeTextElement(QStringLiteral("rights"), QString::fromUtf8(s.rights));
    w.writeEndElement();
    w.writeEndDocument();
    return writeFileAtomically(path, xml, error);
}

} // namespace

bool buildStrongNotes(BuildContext &ctx)
{
    const DictionarySource sources[] = {
        {"sblgnt/strongsgreek.xml", "GREEK", u'G', readGreekStrongs,
         "Dictionary of Greek Words taken from Strong's Exhaustive Concordance (1890), XML "
         "e-text edition of 2006 (strongsgreek.xml, version 1.55 of 2012)",
         "Public Domain -- Copy Freely"},
        {"hebrewlexicon/HebrewStrong.xml", "HEBREW", u'H', readHebrewStrongs,
         "Dictionary of Hebrew Words taken from Strong's Exhaustive Concordance (1890), from "
         "the Open Scriptures Hebrew Lexicon (https://github.com/openscriptures/HebrewLexicon, "
         "HebrewStrong.xml)",
         "The dictionary text is in the public domain; the XML edition is distributed by the "
         "Open Scriptures project under the terms given there"},
    };
    const QString notesDir = ctx.outPath(QStringLiteral("olb"));
    for (const DictionarySource &s : sources) {
        const QString path = ctx.sourcePath(QLatin1String(s.path));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return ctx.fail(QStringLiteral("Open Error ") + path);
        const StrongDictionary dict = s.read(f);
        if (!dict.ok())
            return ctx.fail(path + QStringLiteral(": ") + dict.error);
        QMap<int, QStringList> notes;
        for (const StrongEntry &e : dict.entries)
            notes.insert(e.number, e.noteLines());
        const StrongNoteLayout layout =
            StrongNoteLayout::dictionary(notesDir, QLatin1String(s.name), s.letter);
        QString error;
        if (!writeStrongNoteDatabase(layout, notes, &error) ||
            !writeNotice(QDir(notesDir).filePath(QLatin1String(s.name) + QStringLiteral(".xml")), s,
                         int(notes.size()), &error))
            return ctx.fail(error);
        ctx.progress(QLatin1String(s.name), QStringLiteral("%1 Strong notes, %2 to %3")
                                                .arg(notes.size())
                                                .arg(notes.firstKey())
                                                .arg(notes.lastKey()));
        ctx.addSummary(
            QStringLiteral("%1 Strong notes: %2").arg(QLatin1String(s.name)).arg(notes.size()));
    }
    return true;
}

} // namespace zep
