#include "core/atomicfile.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "databuild/databuild.h"
#include "databuild/morphcodes.h"
#include "databuild/sourcereaders.h"
#include "textdb/groundstreamfile.h"
#include "textdb/intlin.h"
#include "textdb/parsing.h"
#include "textdb/selectorfile.h"
#include "textdb/wordlist.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

QString sourcesDir()
{
    return QDir(qEnvironmentVariable("ZEP_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/databuild/sources"));
}

// One loaded word list with its selectors, read back through the program's own readers.
struct Loaded
{
    Tsubl slot;
    WordEntryList entries;
    TCharMapList map;
    tWLxData selectors;
    int result = -1;

    // What a place shows, drawn through the character map.
    QString cell(int place, int code) const
    {
        const quint8 sel = selectors.isEmpty() ? 0 : selectors.at(place);
        if (sel == kNonEntry)
            return {};
        int e = code;
        for (int i = 0; i < sel; ++i)
            e = entries[e].link;
        QString out;
        for (char c : entries[e].text)
            out.append(QChar(map.drawn(uchar(c))));
        return out;
    }
};

Loaded load(const QString &dir, const QString &file)
{
    Loaded l;
    QByteArray bytes;
    if (!readWholeFile(QDir(dir).filePath(file), bytes))
        return l;
    l.result = parseWordListFile(bytes, l.slot, l.entries, l.map);
    if (!file.endsWith(QLatin1String(".WL0")))
        readSelectorFile(QDir(dir).filePath(selectorFileName(file)), l.selectors);
    return l;
}

struct Text
{
    GroundStreamContent gs;
    QList<int> wordPlaces; // places of the words in stream order
};

Text loadStream(const QString &path)
{
    Text t;
    QByteArray bytes;
    readWholeFile(path, bytes);
    parseGroundStreamFile(bytes, t.gs);
    for (int p = 0; p < t.gs.codes.size(); ++p)
        if (isWordCode(t.gs.codes[p]) && !(p > 0 && isVerseMarker(t.gs.codes[p - 1])))
            t.wordPlaces.append(p);
    return t;
}

QStringList decode(const QString &code)
{
    QStringList lines;
    Tparsing(lines).Decode(code.toLatin1());
    return lines;
}

} // namespace

class TestMainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_out = QDir(m_home.path()).filePath(QStringLiteral("zephalon"));
        DataBuildOptions o;
        o.outDir = m_out;
        o.sourcesDir = sourcesDir();
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QStringList summary;
        QCOMPARE(runDataBuild(o, messages, &summary), DataBuildResult::Built);
        QCOMPARE(messages.texts(), QStringList());
        const QString nt = summary.filter(QStringLiteral("SBLGNT: ")).value(0);
        QVERIFY2(nt.startsWith(QStringLiteral("SBLGNT: 49 words, ")) &&
                     nt.endsWith(QStringLiteral(" forms, 3 verses, 2 chapters, 2 books")),
                 qPrintable(summary.join(QLatin1Char('\n'))));
        QVERIFY(summary.contains(
            QStringLiteral("WLC: 7 words, 7 forms, 1 verses, 1 chapters, 1 books")));
    }

    void streams_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ont");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QList<int>>("chapters");          // chapter number of each record
        QTest::addColumn<QList<QList<int>>>("verseSizes"); // words of each verse, per chapter
        QTest::newRow("John and Acts") << "SBLGNT"
                                       << "NT" << QStringList{"JHN", "ACT"} << QList<int>{1, 15}
                                       << QList<QList<int>>{{17, 7}, {25}};
        QTest::newRow("Genesis") << "WLC"
                                 << "OT" << QStringList{"GEN"} << QList<int>{1}
                                 << QList<QList<int>>{{7}};
    }
    void streams()
    {
        QFETCH(QString, text);
        QFETCH(QString, ont);
        QFETCH(QStringList, books);
        QFETCH(QList<int>, chapters);
        QFETCH(QList<QList<int>>, verseSizes);
        const Text t =
            loadStream(QDir(m_out).filePath(QStringLiteral("interlinear/%1/%1.gs").arg(text)));
        QCOMPARE(t.gs.ont, ont);
        QCOMPARE(t.gs.books.size(), books.size());
        for (int b = 0; b < books.size(); ++b) {
            QCOMPARE(t.gs.books[b].Code, books[b]);
            QCOMPARE(t.gs.books[b].Chapters, quint8(1));
        }
        QCOMPARE(t.gs.chapters.size(), chapters.size());
        // Each verse: its marker, the verse-information code, then its words.
        int p = 0;
        for (int c = 0; c < chapters.size(); ++c) {
            const TChapterRec &rec = t.gs.chapters[c];
            QCOMPARE(int(rec.Book), c + 1);
            QCOMPARE(int(rec.Chapter), chapters[c]);
            QCOMPARE(rec.Start, p);
            QCOMPARE(int(rec.Verses), verseSizes[c].size());
            for (int v = 0; v < verseSizes[c].size(); ++v) {
                QCOMPARE(t.gs.codes.value(p) - 65000, c == 0 ? v + 1 : 3 + v);
                QCOMPARE(t.gs.codes.value(p + 1) & 0xFF, 0);
                QVERIFY(isControlCode(t.gs.codes.value(p + 1)));
                p += 2;
                for (int w = 0; w < verseSizes[c][v]; ++w, ++p)
                    QVERIFY(isWordCode(t.gs.codes.value(p)));
            }
        }
        QCOMPARE(p, t.gs.codes.size());
    }

    // Every sublinear at every place of the extracts, read back through the loaders.
    void cells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("expected");
        const QStringList john[] = {
            // main, Accented, Transliteration, strong, Lemma, Parsing, TL_KJV
            {"εν", "Ἐν", "En", "G1722", "ἐν", "PREP", "In"},
            {"αρχη", "ἀρχῇ", "archē", "G746", "ἀρχή", "N-DSF", "the beginning"},
            {"ην", "ἦν", "ēn", "G1510", "εἰμί", "V-IAI-3S", "was"},
            {"ο", "ὁ", "ho", "G3588", "ὁ", "T-NSM", "<l>the</l>"},
            {"λογοσ", "λόγος", "logos", "G3056", "λόγος", "N-NSM", "the Word"},
            {"και", "καὶ", "kai", "G2532", "καί", "CONJ", "and"},
        };
        const QStringList files = {".WL0",     "Accented.wl", "Transliteration.wl", "strong.wl",
                                   "Lemma.wl", "Parsing.wl",  "TL_KJV.wl"};
        for (int w = 0; w < 6; ++w)
            for (int f = 0; f < files.size(); ++f)
                QTest::addRow("JHN 1:1.%d %s", w + 1, qPrintable(files[f]))
                    << "SBLGNT" << files[f] << w << john[w][f];
        // The second verse's own renderings; the KJV file leaves "The same" untagged there.
        QTest::newRow("JHN 1:2.1 TL_KJV") << "SBLGNT"
                                          << "TL_KJV.wl" << 17 << "<l>this or that</l>";
        QTest::newRow("JHN 1:2.3 Accented") << "SBLGNT"
                                            << "Accented.wl" << 19 << "ἐν";
        // A phrase tagged with article and noun stands under the noun; the article shows its
        // gloss.
        QTest::newRow("ACT 15:3.17 TL_KJV") << "SBLGNT"
                                            << "TL_KJV.wl" << 40 << "<l>the</l>";
        QTest::newRow("ACT 15:3.18 TL_KJV") << "SBLGNT"
                                            << "TL_KJV.wl" << 41 << "of the Gentiles";
        QTest::newRow("ACT 15:3.24 TL_KJV") << "SBLGNT"
                                            << "TL_KJV.wl" << 47 << "<l>the</l>";
        QTest::newRow("ACT 15:3.15 TL_KJV") << "SBLGNT"
                                            << "TL_KJV.wl" << 38 << "<l>the</l>";

        const QStringList gen[] = {
            // main, Accented, strong, Lemma, P_WHM, TL_KJV
            {"בְּרֵאשִׁית", "בְּרֵאשִׁ֖ית", "H7225", "רֵאשִׁית", "Pp·ncfsa", "In the beginning"},
            {"בָּרָא", "בָּרָ֣א", "H1254", "בָּרָא", "vqp3ms", "created"},
            {"אֱלֹהִים", "אֱלֹהִ֑ים", "H430", "אֱלֹהִים", "ncmpa", "God"},
            {"אֵת", "אֵ֥ת", "H853", "אֵת", "Po", "<l>self</l>"},
            {"הַשָּׁמַיִם", "הַשָּׁמַ֖יִם", "H8064", "שָׁמַיִם", "Pa·ncmpa", "the heaven"},
            {"וְאֵת", "וְאֵ֥ת", "H853", "אֵת", "Pc·Po", "and"},
            {"הָאָרֶץ", "הָאָֽרֶץ", "H776", "אֶרֶץ", "Pa·ncbsa", "the earth"},
        };
        const QStringList hfiles = {".WL0",     "Accented.wl", "strong.wl",
                                    "Lemma.wl", "P_WHM.wl",    "TL_KJV.wl"};
        for (int w = 0; w < 7; ++w)
            for (int f = 0; f < hfiles.size(); ++f)
                QTest::addRow("GEN 1:1.%d %s", w + 1, qPrintable(hfiles[f]))
                    << "WLC" << hfiles[f] << w << gen[w][f];
        const QStringList translit = {"bərēʾshît",    "bārāʾ", "ʾĕlōhîm", "ʾēt",
                                      "hashshāmayim", "wəʾēt", "hāʾārets"};
        for (int w = 0; w < 7; ++w)
            QTest::addRow("GEN 1:1.%d Transliteration", w + 1)
                << "WLC"
                << "Transliteration.wl" << w << translit[w];
    }
    void cells()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(int, word);
        QFETCH(QString, expected);
        const QString dir = QDir(m_out).filePath(QStringLiteral("interlinear/") + text);
        const Text t = loadStream(QDir(dir).filePath(text + QStringLiteral(".gs")));
        const Loaded l = load(dir, file.startsWith(QLatin1Char('.')) ? text + file : file);
        QCOMPARE(l.result, 0);
        QVERIFY(word < t.wordPlaces.size());
        const int place = t.wordPlaces[word];
        const QString shown = l.cell(place, t.gs.codes[place]);
        QCOMPARE(shown.normalized(QString::NormalizationForm_C),
                 expected.normalized(QString::NormalizationForm_C));
    }

    // The program's own loader takes the built text as its preset names it.
    void loadsInTheProgram_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("first"); // the passage's first word, Unicode
        QTest::addColumn<QString>("strong");
        QTest::newRow("JHN 1:1") << "default"
                                 << "JHN"
                                 << "εν"
                                 << "G1722";
        QTest::newRow("GEN 1:1") << "OT"
                                 << "GEN"
                                 << "בְּרֵאשִׁית"
                                 << "H7225";
    }
    void loadsInTheProgram()
    {
        QFETCH(QString, preset);
        QFETCH(QString, book);
        QFETCH(QString, first);
        QFETCH(QString, strong);
        IniFile ini(QDir(m_out).filePath(QStringLiteral("Default.ini/%1.pre").arg(preset)));
        QVERIFY(ini.load());
        TintLin il;
        il.InterlinearDir = QDir(m_out).filePath(QStringLiteral("interlinear")) + QLatin1Char('/');
        il.setMainText(ini.readString("OrgTxt", "1"));
        il.Wl.count = quint8(ini.readInteger("WL", "max", 0) + 1);
        for (int n = 0; n < il.Wl.count; ++n) {
            il.Wl[n].fileName = ini.readString("WL", QString::number(n) + "Name");
            il.Wl[n].visible = ini.readBool("WL", QString::number(n) + "visible", true);
        }
        QVERIFY(il.ReadGroundStream());
        RecordingMessageSink messages;
        QVERIFY(il.LoadAtStartUp(messages));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(int(il.Wl.count), ini.readInteger("WL", "max", 0) + 1);
        QVERIFY(il.Special.strong > 0);
        QVERIFY(il.Special.TL_KJV > 0);
        QCOMPARE(il.Special.P_WHM > 0, preset == QLatin1String("OT"));

        il.Calcpos().setBks(book);
        il.Calcpos().setChapter(1);
        const qint32 place = il.FindVerse(il.Calcpos().Position(), 1) + 2;
        QString main;
        for (char c : il.CellText(0, place))
            main.append(QChar(il.CharMaps[0].drawn(uchar(c))));
        QCOMPARE(main.normalized(QString::NormalizationForm_C),
                 first.normalized(QString::NormalizationForm_C));
        QCOMPARE(QString::fromLatin1(il.CellText(il.Special.strong, place)), strong);
    }

    void headers()
    {
        const QString nt = QDir(m_out).filePath(QStringLiteral("interlinear/SBLGNT"));
        const QString ot = QDir(m_out).filePath(QStringLiteral("interlinear/WLC"));
        const Loaded greek = load(nt, QStringLiteral("SBLGNT.WL0"));
        QCOMPARE(greek.slot.lng, QStringLiteral("greek"));
        QVERIFY(!greek.slot.rtl);
        QVERIFY(greek.slot.rights.contains(QStringLiteral("SBLGNT")));
        // Code 0 is the reserved empty form; then the words in the order met, stored in the
        // Symbol letters: "logos" with the final sigma folded.
        QCOMPARE(greek.entries[0].text, QByteArray());
        QCOMPARE(greek.entries[5].text, QByteArray("logos"));
        const Loaded hebrew = load(ot, QStringLiteral("WLC.WL0"));
        QCOMPARE(hebrew.slot.lng, QStringLiteral("hebrew"));
        QVERIFY(hebrew.slot.rtl);
        QVERIFY(hebrew.slot.rights.contains(QStringLiteral("Open Scriptures")));
        QCOMPARE(load(ot, QStringLiteral("P_WHM.wl")).slot.pWhm, 1);
        // Every list carries the program's compatibility entry.
        QCOMPARE(hebrew.slot.compatEntry(0).code, QByteArray("ZEPHALON"));
    }

    // No word takes code 0, which the program shows as a blank cell and never searches.
    void noWordTakesTheEmptyCode()
    {
        for (const char *text : {"SBLGNT", "WLC"}) {
            const QString dir = QDir(m_out).filePath(QStringLiteral("interlinear/") + text);
            const Text t = loadStream(QDir(dir).filePath(QString::fromLatin1(text) + ".gs"));
            QVERIFY(!t.gs.codes.isEmpty());
            for (qsizetype p = 0; p < t.gs.codes.size(); ++p)
                QVERIFY2(t.gs.codes[p] != 0 || (p > 0 && isVerseMarker(t.gs.codes[p - 1])),
                         qPrintable(QString::number(p)));
        }
    }

    // A form with several renderings keeps them all in its ring; each place selects its own.
    void ringsKeepEveryRendering()
    {
        const QString dir = QDir(m_out).filePath(QStringLiteral("interlinear/SBLGNT"));
        const Text t = loadStream(QDir(dir).filePath(QStringLiteral("SBLGNT.gs")));
        const Loaded acc = load(dir, QStringLiteral("Accented.wl"));
        // ἐν (JHN 1:2) and Ἐν (JHN 1:1) share the form "en".
        const int a = t.wordPlaces[0], b = t.wordPlaces[19];
        QCOMPARE(t.gs.codes[a], t.gs.codes[b]);
        QVERIFY(acc.selectors.at(a) != acc.selectors.at(b));
        const Twlistrec first = acc.entries[t.gs.codes[a]];
        QCOMPARE(first.flags, quint8(0x20));
        QCOMPARE(acc.entries[first.link].link, qint32(t.gs.codes[a])); // the ring closes
        QCOMPARE(acc.entries[first.link].flags, quint8(0));
    }

    void defaults()
    {
        IniFile zep(QDir(m_out).filePath(QStringLiteral("Default.ini/ZEP.ini")));
        QVERIFY(zep.load());
        QCOMPARE(zep.readString("misc", "presetName"), QStringLiteral("default"));
        QCOMPARE(zep.readString("misc", "presetOT"), QStringLiteral("OT"));
        IniFile ot(QDir(m_out).filePath(QStringLiteral("Default.ini/OT.pre")));
        QVERIFY(ot.load());
        QCOMPARE(ot.readString("OrgTxt", "1"), QStringLiteral("WLC"));
        const int max = ot.readInteger("WL", "max", 0);
        QCOMPARE(max, 6);
        QCOMPARE(ot.readString("WL", "0Name"), QStringLiteral("WLC.WL0"));
        for (int n = 1; n <= max; ++n) {
            const QString name = ot.readString("WL", QString::number(n) + "Name");
            QVERIFY2(QFile::exists(QDir(m_out).filePath("interlinear/WLC/" + name)),
                     qPrintable(name));
        }
        IniFile def(QDir(m_out).filePath(QStringLiteral("Default.ini/default.pre")));
        QVERIFY(def.load());
        QCOMPARE(def.readString("OrgTxt", "1"), QStringLiteral("SBLGNT"));
        // The text as written directly under the main line, shown from the start; the Greek
        // in the modern face; the rows named in words, their files as they are.
        for (IniFile *preset : {&def, &ot}) {
            QCOMPARE(preset->readString("WL", "1Name"), QStringLiteral("Accented.wl"));
            QVERIFY(preset->readBool("WL", "1visible", false));
            QCOMPARE(preset->readString("WL", "2Name"), QStringLiteral("TL_KJV.wl"));
            QCOMPARE(preset->readString("TL_KJV.wl", "DisplayName"),
                     QStringLiteral("English (KJV)"));
            QCOMPARE(preset->readString("strong.wl", "DisplayName"),
                     QStringLiteral("Strong's number"));
            QCOMPARE(preset->readString("Transliteration.wl", "DisplayName"),
                     QStringLiteral("Transliteration"));
            QVERIFY(!preset->readBool("WL", "6visible", true)); // transliteration hidden
        }
        QCOMPARE(ot.readString("P_WHM.wl", "DisplayName"), QStringLiteral("Parsing"));
        QCOMPARE(def.readString("Parsing.wl", "DisplayName"), QStringLiteral("Parsing"));
        QCOMPARE(def.readString("SBLGNT.WL0", "0_FontName"), QStringLiteral("symbol"));
        QCOMPARE(def.readInteger("SBLGNT.WL0", "0_Fontheight", 0), -16);
        QVERIFY(def.readBool("LineOption", "ModernGreek", false));
        QVERIFY(!ot.readBool("LineOption", "ModernGreek", true));
        QCOMPARE(def.readString("TL_KJV.wl", "0_FontName"), QStringLiteral("DejaVu Sans"));
        QCOMPARE(def.readString("Lemma.wl", "0_FontName"), QStringLiteral("GFS Didot"));
        QCOMPARE(ot.readString("Accented.wl", "0_FontName"), QStringLiteral("Ezra SIL"));
        QVERIFY(ot.readBool("LineOption", "right2left", false));
        // Without shipped files the book names come from the builder's own table.
        IniFile books(QDir(m_out).filePath(QStringLiteral("books.ini")));
        QVERIFY(books.load());
        for (const char *section : {"BKS1", "BKS2", "BKN", "BKA"})
            QCOMPARE(books.keys(QString::fromLatin1(section)).size(), 66);
        QCOMPARE(books.readString("BKS2", "1CO"), QStringLiteral("1 Corinthians"));
        QCOMPARE(books.readString("BKN", "song of songs"), QStringLiteral("SNG"));
        QCOMPARE(books.readString("BKA", "Jhn"), QStringLiteral("JHN"));
    }

    // The shipped books.ini and ZEP.ini are copied; the presets stay ours.
    void shippedFilesCopied()
    {
        const QString data =
            QDir(qEnvironmentVariable("ZEP_SOURCE_DIR")).filePath(QStringLiteral("data"));
        if (!QFile::exists(data + QStringLiteral("/books.ini")))
            QSKIP("no shipped books.ini in this tree");
        QTemporaryDir tmp;
        DataBuildOptions o;
        o.outDir = QDir(tmp.path()).filePath(QStringLiteral("zephalon"));
        o.sourcesDir = sourcesDir();
        o.dataDir = data;
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Built);
        QByteArray shipped, built;
        QVERIFY(readWholeFile(data + QStringLiteral("/books.ini"), shipped));
        QVERIFY(readWholeFile(o.outDir + QStringLiteral("/books.ini"), built));
        QCOMPARE(built, shipped);
        IniFile zep(o.outDir + QStringLiteral("/Default.ini/ZEP.ini"));
        QVERIFY(zep.load());
        QCOMPARE(zep.readString("misc", "presetOT"), QStringLiteral("OT"));
        QVERIFY(QFile::exists(o.outDir + QStringLiteral("/Default.ini/OT.pre")));
    }

    void secondRunIsNoOp()
    {
        DataBuildOptions o;
        o.outDir = m_out;
        o.sourcesDir = sourcesDir();
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::UpToDate);
        o.force = true;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Built);
        QCOMPARE(messages.texts(), QStringList());
    }

    // A missing or malformed source names the file; nothing is left in or beside the target.
    void badSources_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no KJV") << "kjv.xml"
                                << "kjv.xml - not found!";
        QTest::newRow("no Greek dictionary") << "sblgnt/strongsgreek.xml"
                                             << "strongsgreek.xml";
        QTest::newRow("no Hebrew dictionary") << "hebrewlexicon/HebrewStrong.xml"
                                              << "HebrewStrong.xml";
        QTest::newRow("bad MorphGNT line") << "morphgnt/64-Jn-morphgnt.txt=040101 P-"
                                           << "64-Jn-morphgnt.txt line 1";
        QTest::newRow("verse number too high")
            << "morphhb/Gen.xml=<osis><verse osisID=\"Gen.1.600\"><w lemma=\"1\" "
               "morph=\"HC\">x</w></verse></osis>"
            << "GEN 1:600: chapter or verse out of range";
        QTest::newRow("bad OSHB XML") << "morphhb/Gen.xml=<osis><verse osisID=\"Gen.1.1\">"
                                      << "Gen.xml line";
    }
    void badSources()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString src = QDir(tmp.path()).filePath(QStringLiteral("sources"));
        copyTree(sourcesDir(), src);
        const QString file = damage.section(QLatin1Char('='), 0, 0);
        if (damage.contains(QLatin1Char('=')))
            QVERIFY(writeFileAtomically(QDir(src).filePath(file),
                                        damage.section(QLatin1Char('='), 1).toUtf8()));
        else
            QVERIFY(QFile::remove(QDir(src).filePath(file)));
        DataBuildOptions o;
        o.outDir = QDir(tmp.path()).filePath(QStringLiteral("out/zephalon"));
        o.sourcesDir = src;
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Failed);
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.texts().first().contains(expected), qPrintable(messages.texts().first()));
        QVERIFY(!QFileInfo::exists(o.outDir));
        QCOMPARE(QDir(QDir(tmp.path()).filePath(QStringLiteral("out")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The books are read side by side: they still join in the Bible's order with the first
    // book's licence, and of two broken books the first is named, however the reads end.
    void oshbBooksInOrder()
    {
        QTemporaryDir tmp;
        auto book = [&](const char *code, const QString &body) {
            QVERIFY(writeFileAtomically(QDir(tmp.path()).filePath(code + QStringLiteral(".xml")),
                                        body.toUtf8()));
        };
        auto verse = [](const char *code, const char *rights) {
            return QStringLiteral("<osis><rights>%2</rights><verse osisID=\"%1.1.1\">"
                                  "<w lemma=\"1\" morph=\"HC\">x</w></verse></osis>")
                .arg(QLatin1String(code), QLatin1String(rights));
        };
        book("Lev", verse("Lev", "third"));
        book("Gen", verse("Gen", "first"));
        book("Exod", verse("Exod", "second"));
        SourceText text;
        QString error;
        QVERIFY2(readOshb(tmp.path(), text, &error), qPrintable(error));
        QCOMPARE(text.verses.size(), 3);
        QCOMPARE(text.verses[0].book, 1);
        QCOMPARE(text.verses[1].book, 2);
        QCOMPARE(text.verses[2].book, 3);
        QCOMPARE(text.notice, QStringLiteral("first"));

        for (int run = 0; run < 5; ++run) {
            book("Exod", QStringLiteral("<osis><verse osisID=\"Exod.1\">"));
            book("Lev", QStringLiteral("<osis><verse"));
            QVERIFY(!readOshb(tmp.path(), text, &error));
            QVERIFY2(error.contains(QStringLiteral("Exod.xml")), qPrintable(error));
        }
    }

    // More word forms than word codes: a clear failure, not a wrapped code.
    void tooManyForms()
    {
        QTemporaryDir tmp;
        const QString src = QDir(tmp.path()).filePath(QStringLiteral("sources"));
        copyTree(sourcesDir(), src);
        QByteArray lines;
        const QString letters = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψω");
        for (int i = 0; i < 64001; ++i) {
            QString w;
            for (int n = i;; n /= letters.size()) {
                w.append(letters[n % letters.size()]);
                if (n < letters.size())
                    break;
            }
            lines += QStringLiteral("040101 N- ----NSM- %1 %1 %1 λόγος\n").arg(w).toUtf8();
        }
        QVERIFY(writeFileAtomically(
            QDir(src).filePath(QStringLiteral("morphgnt/64-Jn-morphgnt.txt")), lines));
        DataBuildOptions o;
        o.outDir = QDir(tmp.path()).filePath(QStringLiteral("zephalon"));
        o.sourcesDir = src;
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Failed);
        QVERIFY2(messages.texts().value(0).contains(
                     QStringLiteral("different word forms do not fit the 64000 word codes")),
                 qPrintable(messages.texts().value(0)));
        QVERIFY(!QFileInfo::exists(o.outDir));
    }

    // A form with more renderings than a ring holds: the places left over show the
    // dictionary gloss (marked as such), not another place's phrase.
    void fullRingFallsBackToGloss()
    {
        QTemporaryDir tmp;
        const QString src = QDir(tmp.path()).filePath(QStringLiteral("sources"));
        copyTree(sourcesDir(), src);
        QFile::remove(QDir(src).filePath(QStringLiteral("morphgnt/65-Ac-morphgnt.txt")));
        // Verses of chapters of 99 (the references have two digits for the verse).
        const int verses = 290;
        QByteArray gnt;
        for (int k = 0; k < verses; ++k) {
            const int chapter = k / 99 + 1, verse = k % 99 + 1;
            gnt += QStringLiteral("04%1%2 N- ----NSM- λόγος λόγος λόγος λόγος\n")
                       .arg(chapter, 2, 10, QLatin1Char('0'))
                       .arg(verse, 2, 10, QLatin1Char('0'))
                       .toUtf8();
        }
        QByteArray kjv = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osis><osisText><header/>"
                         "<div type=\"book\" osisID=\"John\">";
        for (int k = 0; k < verses; ++k) {
            if (k >= 20 && k < 30)
                continue;
            const QByteArray id =
                QStringLiteral("John.%1.%2").arg(k / 99 + 1).arg(k % 99 + 1).toUtf8();
            const QByteArray phrase = k < 20 ? "the Word" : "phrase " + QByteArray::number(k);
            kjv += "<verse osisID=\"" + id + "\" sID=\"" + id + "\"/><w lemma=\"strong:G3056\">" +
                   phrase + "</w><verse eID=\"" + id + "\"/>";
        }
        kjv += "</div></osisText></osis>\n";
        QVERIFY(writeFileAtomically(
            QDir(src).filePath(QStringLiteral("morphgnt/64-Jn-morphgnt.txt")), gnt));
        QVERIFY(writeFileAtomically(QDir(src).filePath(QStringLiteral("kjv.xml")), kjv));

        DataBuildOptions o;
        o.outDir = QDir(tmp.path()).filePath(QStringLiteral("zephalon"));
        o.sourcesDir = src;
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QStringList summary;
        QCOMPARE(runDataBuild(o, messages, &summary), DataBuildResult::Built);
        QCOMPARE(messages.texts(), QStringList());
        // "the Word", the gloss and 252 of the 260 phrases fit in the ring of 254.
        QVERIFY2(
            summary.contains(QStringLiteral(
                "SBLGNT TL_KJV.wl: 8 places show another rendering of their form (ring full)")),
            qPrintable(summary.join(QLatin1Char('\n'))));
        const QString nt = o.outDir + QStringLiteral("/interlinear/SBLGNT");
        const Text t = loadStream(nt + QStringLiteral("/SBLGNT.gs"));
        const Loaded l = load(nt, QStringLiteral("TL_KJV.wl"));
        auto cell = [&](int word) {
            return l.cell(t.wordPlaces[word], t.gs.codes[t.wordPlaces[word]]);
        };
        QCOMPARE(cell(0), QStringLiteral("the Word"));
        QCOMPARE(cell(25), QStringLiteral("<l>something said</l>"));
        QCOMPARE(cell(281), QStringLiteral("phrase 281"));
        QCOMPARE(cell(282), QStringLiteral("<l>something said</l>"));
        QCOMPARE(cell(289), QStringLiteral("<l>something said</l>"));
    }

    // A directory not made by the builder is replaced only on request.
    void foreignTargetNeedsForce()
    {
        QTemporaryDir tmp;
        const QString out = QDir(tmp.path()).filePath(QStringLiteral("zephalon"));
        QDir().mkpath(out + QStringLiteral("/interlinear/Mine"));
        QDir().mkpath(out + QStringLiteral("/olb"));
        QVERIFY(writeFileAtomically(out + QStringLiteral("/olb/note.txt"), "keep"));
        DataBuildOptions o;
        o.outDir = out;
        o.sourcesDir = sourcesDir();
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Failed);
        o.force = true;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Built);
        // The user's own texts and notes stay.
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/interlinear/Mine")));
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/olb/note.txt")));
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/interlinear/SBLGNT/SBLGNT.gs")));
    }

    // New sources rebuild the data, but never over the user's edits or own files unless forced.
    void rebuildKeepsUserFiles()
    {
        QTemporaryDir tmp;
        const QString src = QDir(tmp.path()).filePath(QStringLiteral("sources"));
        copyTree(sourcesDir(), src);
        DataBuildOptions o;
        o.outDir = QDir(tmp.path()).filePath(QStringLiteral("zephalon"));
        o.sourcesDir = src;
        o.translations = false;
        o.verbose = false;
        RecordingMessageSink messages;
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Built);
        const QString log = o.outDir + QStringLiteral("/interlinear/SBLGNT/TL_KJV.log");
        const QString own = o.outDir + QStringLiteral("/Default.ini/mine.pre");
        QVERIFY(writeFileAtomically(log, "24-12-2026 10:00:00\t000042\t\tAC\t\tWord\r\n"));
        QVERIFY(writeFileAtomically(own, "[OrgTxt]\r\n1=SBLGNT\r\n"));
        // The sources change: a dictionary gloss is edited.
        QByteArray dict;
        QVERIFY(readWholeFile(QDir(src).filePath(QStringLiteral("sblgnt/strongsgreek.xml")), dict));
        QVERIFY(writeFileAtomically(QDir(src).filePath(QStringLiteral("sblgnt/strongsgreek.xml")),
                                    dict.replace("this or that", "this one")));

        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Failed);
        QVERIFY2(messages.texts().value(0).contains(QStringLiteral("TL_KJV.log")),
                 qPrintable(messages.texts().value(0)));
        QVERIFY(QFileInfo::exists(log));
        o.force = true;
        messages.clear();
        QCOMPARE(runDataBuild(o, messages), DataBuildResult::Built);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!QFileInfo::exists(log));
        QVERIFY(QFileInfo::exists(own));
        const QString nt = o.outDir + QStringLiteral("/interlinear/SBLGNT");
        const Text t = loadStream(nt + QStringLiteral("/SBLGNT.gs"));
        QCOMPARE(load(nt, QStringLiteral("TL_KJV.wl"))
                     .cell(t.wordPlaces[17], t.gs.codes[t.wordPlaces[17]]),
                 QStringLiteral("<l>this one</l>"));
    }

    void hebrewCodes_data()
    {
        QTest::addColumn<QString>("oshb");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("decoded");
        const QString ms = QStringLiteral("<ms>    </ms>");
        QTest::newRow("preposition and noun")
            << "HR/Ncfsa"
            << "Pp·ncfsa"
            << QStringList{"<c1>Particle</c1>", ms + " preposition", "<c1>Noun</c1>",
                           ms + " common", ms + " feminine singular absolute"};
        QTest::newRow("perfect") << "HVqp3ms"
                                 << "vqp3ms"
                                 << QStringList{"<c1>Verb</c1>", ms + " qal perfect",
                                                ms + " 3rd person masculine singular"};
        QTest::newRow("aramaic peal") << "AVqp3ms"
                                      << "%vNp3ms"
                                      << QStringList{"<c1>Verb</c1>", ms + " peal perfect",
                                                     ms + " 3rd person masculine singular"};
        QTest::newRow("suffix joins its word")
            << "HNcmsc/Sp3ms"
            << "ncmscX3ms"
            << QStringList{"<c1>Noun</c1>", ms + " common", ms + " masculine singular construct",
                           "<ms>  <c1>X</c1></ms> 3rd person masculine singular"};
        QTest::newRow("sequential perfect")
            << "HC/Vqq2ms"
            << "Pc·vqp2ms{2}"
            << QStringList{"<c1>Particle</c1>", ms + " conjunction", "<c1>Verb</c1>",
                           ms + " qal perfect",
                           ms + " 2nd person masculine singular consecutive perfect"};
        QTest::newRow("participle") << "HVqrmsa"
                                    << "vqPmsa"
                                    << QStringList{"<c1>Verb</c1>", ms + " qal participle",
                                                   ms + " masculine singular absolute"};
        QTest::newRow("article with preposition")
            << "HRd/Ncmsa"
            << "Pp·Pa·ncmsa"
            << QStringList{"<c1>Particle</c1>",
                           ms + " preposition",
                           "<c1>Particle</c1>",
                           ms + " article",
                           "<c1>Noun</c1>",
                           ms + " common",
                           ms + " masculine singular absolute"};
        QTest::newRow("directional he")
            << "HNpl/Sd"
            << "npd"
            << QStringList{"<c1>Noun</c1>", ms + " proper name", ms + " directional <i>he</i>"};
        QTest::newRow("unknown") << "Q"
                                 << "" << QStringList{};
    }
    void hebrewCodes()
    {
        QFETCH(QString, oshb);
        QFETCH(QString, code);
        QFETCH(QStringList, decoded);
        QCOMPARE(morphcodes::hebrewCode(oshb), code);
        QCOMPARE(decode(code), decoded);
    }

    void lemmaMatching_data()
    {
        QTest::addColumn<QString>("lemma");
        QTest::addColumn<int>("strong");
        QTest::newRow("accents and case folded") << "θεός" << 2316;
        QTest::newRow("capital") << "Ἰησοῦς" << 2424;
        QTest::newRow("optional letter") << "οὕτω(ς)" << 3779;
        QTest::newRow("deponent to active") << "ἔρχομαι" << 2064;
        QTest::newRow("active to deponent") << "γίνω" << 1096;
        QTest::newRow("-μαι to -μι") << "δύναμαι" << 1410;
        QTest::newRow("spelled otherwise") << "οἶδα" << 1492;
        QTest::newRow("lowest of equal headwords") << "ἀγών" << 73;
        QTest::newRow("unknown") << "ξξξ" << 0;
    }
    void lemmaMatching()
    {
        QFETCH(QString, lemma);
        QFETCH(int, strong);
        QHash<int, LexiconEntry> dict;
        const QList<QPair<int, const char *>> words = {
            {2316, "θεός"},   {2424, "Ἰησοῦς"}, {3779, "οὕτω"}, {2064, "ἔρχω"}, {1096, "γίνομαι"},
            {1410, "δύναμι"}, {1492, "εἴδω"},   {74, "ἀγών"},   {73, "ἀγών"},
        };
        for (const auto &w : words)
            dict.insert(w.first, {QString::fromUtf8(w.second), {}, {}});
        QCOMPARE(GreekLemmaMatcher(dict).match(lemma), strong);
    }

    void greekCodes_data()
    {
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("parse");
        QTest::addColumn<QString>("code");
        QTest::newRow("indicative") << "V-"
                                    << "3IAI-S--"
                                    << "V-IAI-3S";
        QTest::newRow("perfect participle") << "V-"
                                            << "-XPPNSM-"
                                            << "V-RPP-NSM";
        QTest::newRow("infinitive") << "V-"
                                    << "-PAN----"
                                    << "V-PAN";
        QTest::newRow("imperative") << "V-"
                                    << "2AAD-P--"
                                    << "V-AAM-2P";
        QTest::newRow("article") << "RA"
                                 << "----NSM-"
                                 << "T-NSM";
        QTest::newRow("first person pronoun") << "RP"
                                              << "1---GS--"
                                              << "P-1GS";
        QTest::newRow("third person pronoun") << "RP"
                                              << "----GSM-"
                                              << "P-GSM";
        QTest::newRow("comparative") << "A-"
                                     << "----NSMC"
                                     << "A-NSM-C";
        QTest::newRow("conjunction") << "C-"
                                     << "--------"
                                     << "CONJ";
    }
    void greekCodes()
    {
        QFETCH(QString, pos);
        QFETCH(QString, parse);
        QFETCH(QString, code);
        QCOMPARE(morphcodes::greekCode(pos, parse), code);
    }

private:
    static void copyTree(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        const QDir d(from);
        for (const QFileInfo &fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyTree(fi.filePath(), QDir(to).filePath(fi.fileName()));
            else
                QFile::copy(fi.filePath(), QDir(to).filePath(fi.fileName()));
        }
    }

    QTemporaryDir m_home;
    QString m_out;
};

QTEST_GUILESS_MAIN(TestMainText)
#include "tst_maintext.moc"
