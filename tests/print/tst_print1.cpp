#include "printfixture.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

// A small page (2.5 x 3 inches at 600 dpi) so that a chapter takes several pages.
const QSize kSmallPage(1500, 1800);
const QSize kLargePage(5100, 6600);

// "Key: value" lines of a poppler tool's output for a file.
QString popplerField(const QString &tool, const QString &file, const QString &key)
{
    QProcess p;
    p.start(tool, {file});
    if (!p.waitForFinished(20000))
        return QString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString &l : lines)
        if (l.startsWith(key + QLatin1Char(':')))
            return l.mid(key.size() + 1).trimmed();
    return QString();
}

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Dark pixels inside a rectangle of an image.
int inkIn(const QImage &img, const QRect &r)
{
    int n = 0;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace

class TstPrint1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void pagesFollowOneAnother();
    void evenPagesAreLaidOutButNotDrawn();
    void passageLabel_data();
    void passageLabel();
    void printedPdfHasTextsFooterAndColumns();
    void longColumnVerseGoesOnNextPages();
    void headingLineNamesTheNextBook();
    void pdfFileName_data();
    void pdfFileName();
    void pdfBatchWritesOneTitledFilePerChapter();
    void previewPaintsPagesWithMarkers();
    void invalidRangeIsRefused();
    void longRangeOutlastsTheLayoutTables();
    void screenDrawingBetweenPagesChangesNothing();
};

void TstPrint1::geometry_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("separator");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QSize>("page");
    // left, top, right, bottom, band, column width, text left, text right, first line
    QTest::addColumn<QList<int>>("expected");

    // Print kind 1 defaults: X 200 100 0 50 50 75 100, Y 0 100 50 300.
    QTest::newRow("600 dpi: layout values are pixels")
        << 600 << 0 << 0.3 << false << QSize(5100, 6600)
        << QList<int>{200, 0, 4700, 6150, 4700, 0, 300, 4650, 150};
    QTest::newRow("300 dpi: margins halved in pixels")
        << 300 << 0 << 0.3 << false << QSize(2550, 3300)
        << QList<int>{100, 0, 2200, 3000, 2200, 0, 150, 2175, 75};
    QTest::newRow("right to left: margins swap")
        << 600 << 0 << 0.3 << true << QSize(5100, 6600)
        << QList<int>{200, 0, 4700, 6150, 4700, 0, 200, 4550, 150};
    // R = 4000: the band starts at 2600, columns (1400 - 50 - 2 x 75) / 3 wide.
    QTest::newRow("three columns, separator 0.35")
        << 600 << 3 << 0.35 << false << QSize(4400, 6600)
        << QList<int>{200, 0, 4000, 6150, 2600, 400, 300, 2550, 150};
}

void TstPrint1::geometry()
{
    QFETCH(int, dpi);
    QFETCH(int, columns);
    QFETCH(double, separator);
    QFETCH(bool, rtl);
    QFETCH(QSize, page);
    QFETCH(QList<int>, expected);
    const TPageGeometry g = TPrint1::pageGeometry(defaultLayoutGeometry(LayoutKind::PrintPresetA),
                                                  separator, columns, rtl, dpi, page);
    const QList<int> got{g.leftEdge,    g.topEdge,  g.rightEdge, g.bottomEdge, g.bandStart,
                         g.columnWidth, g.textLeft, g.textRight, g.firstLine};
    QCOMPARE(got, expected);
    QCOMPARE(g.contentWidth, page.width() - 300);
    QCOMPARE(g.contentHeight, page.height() - 150);
    if (columns == 3) {
        QCOMPARE(g.columnLeft[0], 2650);
        QCOMPARE(g.columnLeft[1], 2650 + 75 + 400);
        QCOMPARE(g.columnLeft[2], 2650 + 2 * (75 + 400));
    }
}

void TstPrint1::pagesFollowOneAnother()
{
    PrintFixture f;
    QVERIFY(f.load());
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 1), f.passage("MAT", 1, 10)));
    QCOMPARE(f.print->rangeStart(), f.print->versePlace(f.passage("MAT", 1, 1)));
    QVERIFY(f.print->beginPreview(kSmallPage, PrintFixture::kDpi, 0.2));
    int guard = 0;
    while (f.print->previewNextPage() && ++guard < 100) {
    }
    f.print->endJob();
    const QList<TPrintPage> &pages = f.print->madePages();
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QCOMPARE(pages.first().firstPlace, f.print->rangeStart());
    QCOMPARE(pages.last().lastPlace, f.print->rangeEnd());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(pages[i].number, i + 1);
        QVERIFY(pages[i].lines > 0);
        if (i > 0)
            QCOMPARE(pages[i].firstPlace, pages[i - 1].lastPlace + 1);
    }
    // The range ends with verse 10: Matthew 2 is not printed.
    QCOMPARE(pages.last().label, QStringLiteral("Matthew 1"));
    QVERIFY(!f.print->busy());
}

void TstPrint1::evenPagesAreLaidOutButNotDrawn()
{
    PrintFixture f;
    QVERIFY(f.load());
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 1), f.passage("MAT", 1, 10)));
    QTemporaryDir out;
    auto printWith = [&](int pages, const QString &name) {
        f.print->pages = pages;
        QPdfWriter pdf(out.filePath(name));
        pdf.setResolution(PrintFixture::kDpi);
        pdf.setPageSize(QPageSize(QSizeF(63.5, 76.2), QPageSize::Millimeter)); // 1500 x 1800
        return f.print->printTo(pdf);
    };
    const int all = printWith(TPrint1::Both, QStringLiteral("both.pdf"));
    const QList<TPrintPage> both = f.print->madePages();
    QVERIFY(all >= 3);
    QCOMPARE(all, int(both.size()));

    const int even = printWith(TPrint1::Even, QStringLiteral("even.pdf"));
    const QList<TPrintPage> evenPages = f.print->madePages();
    QCOMPARE(evenPages.size(), both.size());
    QCOMPARE(even, all / 2);
    for (int i = 0; i < evenPages.size(); ++i) {
        QCOMPARE(evenPages[i].emitted, evenPages[i].number % 2 == 0);
        // Skipped pages advance the text exactly as drawn ones.
        QCOMPARE(evenPages[i].firstPlace, both[i].firstPlace);
        QCOMPARE(evenPages[i].lastPlace, both[i].lastPlace);
    }
    const int uneven = printWith(TPrint1::Uneven, QStringLiteral("uneven.pdf"));
    QCOMPARE(uneven, all - all / 2);

    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    QCOMPARE(popplerField(QStringLiteral("pdfinfo"), out.filePath("both.pdf"), "Pages").toInt(),
             all);
    QCOMPARE(popplerField(QStringLiteral("pdfinfo"), out.filePath("even.pdf"), "Pages").toInt(),
             even);
}

void TstPrint1::passageLabel_data()
{
    QTest::addColumn<QString>("fromBook");
    QTest::addColumn<int>("fromChapter");
    QTest::addColumn<int>("fromVerse");
    QTest::addColumn<QString>("toBook");
    QTest::addColumn<int>("toChapter");
    QTest::addColumn<int>("toVerse");
    QTest::addColumn<QString>("label");

    QTest::newRow("one verse") << "MAT" << 1 << 5 << "MAT" << 1 << 5 << "Matthew 1";
    QTest::newRow("across a chapter")
        << "MAT" << 1 << 9 << "MAT" << 2 << 2 << "Matthew 1  -  Matthew 2";
    QTest::newRow("across a book") << "MAT" << 2 << 10 << "MRK" << 1 << 1 << "Matthew 2  -  Mark 1";
}

void TstPrint1::passageLabel()
{
    QFETCH(QString, fromBook);
    QFETCH(int, fromChapter);
    QFETCH(int, fromVerse);
    QFETCH(QString, toBook);
    QFETCH(int, toChapter);
    QFETCH(int, toVerse);
    QFETCH(QString, label);
    PrintFixture f;
    QVERIFY(f.load());
    QVERIFY(f.print->setRange(f.passage(qPrintable(fromBook), fromChapter, fromVerse),
                              f.passage(qPrintable(toBook), toChapter, toVerse)));
    QVERIFY(f.print->beginPreview(kLargePage, PrintFixture::kDpi, 0.1));
    QVERIFY(f.print->previewNextPage());
    QVERIFY(!f.print->previewNextPage()); // the range fills one page
    f.print->endJob();
    QCOMPARE(f.print->madePages().size(), 1);
    QCOMPARE(f.print->madePages().first().label, label);
}

void TstPrint1::printedPdfHasTextsFooterAndColumns()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    PrintFixture f;
    QVERIFY(f.load());
    f.print->setColumns({{QStringLiteral("KJV"), TtrnNote::Translation, 1},
                         {QStringLiteral("Notes"), TtrnNote::NotesFile, 1}});
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 1), f.passage("MAT", 1, 3)));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("p.pdf"));
    {
        QPdfWriter pdf(file);
        pdf.setResolution(PrintFixture::kDpi);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        QCOMPARE(f.print->printTo(pdf), 1);
    }
    const QString text = pdfText(file).simplified();
    QVERIFY2(text.contains(QStringLiteral("TST : TL_KJV 1.0 Translation : KJV / [Notes]")),
             qPrintable(text));
    QVERIFY(text.contains(f.print->programIdentification()));
    QVERIFY(text.contains(QStringLiteral("Matthew 1")));
    QVERIFY(text.contains(QStringLiteral("logos")));
    QVERIFY(text.contains(QStringLiteral("beginning")));
    // The translation column: verses 1..3, each led by its number; verse 4 is not in range.
    QCOMPARE(text.count(QStringLiteral("with God")), 3);
    QVERIFY(text.contains(QStringLiteral("2 In the")));
}

void TstPrint1::longColumnVerseGoesOnNextPages()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    PrintFixture f;
    QByteArray longVerse;
    for (int i = 1; i <= 100; ++i)
        longVerse += "w" + QByteArray::number(i) + ' ';
    f.kjvVerses = {longVerse.trimmed(), "second verse", "third verse"};
    QVERIFY(f.load());
    f.print->setColumns({{QStringLiteral("KJV"), TtrnNote::Translation, 1}});
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 1), f.passage("MAT", 1, 3)));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("long.pdf"));
    int printed = 0;
    {
        QPdfWriter pdf(file);
        pdf.setResolution(PrintFixture::kDpi);
        pdf.setPageSize(QPageSize(QSizeF(63.5, 76.2), QPageSize::Millimeter));
        printed = f.print->printTo(pdf);
    }
    // The interlinear of three verses takes fewer pages than the column's text.
    int interlinearPages = 0;
    for (const TPrintPage &p : f.print->madePages())
        interlinearPages += p.lines > 0 ? 1 : 0;
    QVERIFY2(printed > interlinearPages, qPrintable(QString::number(printed)));
    const QStringList words = pdfText(file).split(QRegularExpression(QStringLiteral("\\s+")));
    QStringList numbered;
    for (const QString &w : words)
        if (QRegularExpression(QStringLiteral("^w\\d+$")).match(w).hasMatch())
            numbered << w;
    QCOMPARE(numbered.size(), 100); // every word once, none lost at a page end
    QCOMPARE(numbered.first(), QStringLiteral("w1"));
    QCOMPARE(numbered.last(), QStringLiteral("w100"));
    QVERIFY(words.contains(QStringLiteral("second")));
    QVERIFY(words.contains(QStringLiteral("third")));
}

void TstPrint1::headingLineNamesTheNextBook()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    PrintFixture f;
    QVERIFY(f.load());
    QVERIFY(f.print->setRange(f.passage("MAT", 2, 10), f.passage("MRK", 1, 1)));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("h.pdf"));
    {
        QPdfWriter pdf(file);
        pdf.setResolution(PrintFixture::kDpi);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        QCOMPARE(f.print->printTo(pdf), 1);
    }
    QStringList lines;
    for (const QString &l : pdfText(file).split('\n'))
        lines << l.trimmed();
    QVERIFY2(lines.contains(QStringLiteral("Mark")), qPrintable(lines.join('|')));
    QVERIFY(!lines.contains(QStringLiteral("Matthew"))); // the range starts inside the book
}

void TstPrint1::pdfFileName_data()
{
    QTest::addColumn<QString>("abbr");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("file");
    QTest::newRow("lower case") << "Mat" << 5 << "mat5.pdf";
    QTest::newRow("leading digit") << "1Co" << 13 << "1co13.pdf";
    QTest::newRow("path separators stay out") << "../Gen" << 1 << "___gen1.pdf";
    QTest::newRow("backslash and colon") << "C:\\x" << 2 << "c__x2.pdf";
}

void TstPrint1::pdfFileName()
{
    QFETCH(QString, abbr);
    QFETCH(int, chapter);
    QFETCH(QString, file);
    QCOMPARE(TPrint1::pdfFileName(abbr, chapter), file);
}

void TstPrint1::pdfBatchWritesOneTitledFilePerChapter()
{
    PrintFixture f;
    QVERIFY(f.load());
    QTemporaryDir out;
    QStringList errors;
    QCOMPARE(f.print->pdfBatch(out.path(), kLargePage, PrintFixture::kDpi, -1, &errors), 3);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY(!f.print->pdfBatchRunning());
    // Nothing else is left in the folder: every file went through a temporary and a rename.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"mat1.pdf", "mat2.pdf", "mrk1.pdf"}));
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    const QList<QPair<QString, QString>> expected{{"mat1.pdf", "Zephalon Interlinear: Matthew 1"},
                                                  {"mat2.pdf", "Zephalon Interlinear: Matthew 2"},
                                                  {"mrk1.pdf", "Zephalon Interlinear: Mark 1"}};
    for (const auto &[name, title] : expected) {
        const QString path = out.filePath(name);
        QCOMPARE(popplerField(QStringLiteral("pdfinfo"), path, QStringLiteral("Title")), title);
        const QString text = pdfText(path);
        // Each file holds its own chapter only: no verse marker of the next chapter.
        QVERIFY2(!text.contains(QStringLiteral("2:1")) || name == "mat2.pdf", qPrintable(text));
    }
    QVERIFY(!pdfText(out.filePath("mat1.pdf")).contains(QStringLiteral("Mark")));
}

void TstPrint1::previewPaintsPagesWithMarkers()
{
    PrintFixture f;
    QVERIFY(f.load());
    f.print->setColumns({{QStringLiteral("KJV"), TtrnNote::Translation, 1}});
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 1), f.passage("MAT", 1, 2)));
    const double scale = 0.25;
    QVERIFY(f.print->beginPreview(kLargePage, PrintFixture::kDpi, scale));
    QVERIFY(f.print->previewNextPage());
    const QImage img = f.print->previewImage();
    const TPageGeometry &g = f.print->geometry();
    QCOMPARE(img.size(), QSize(qRound(g.contentWidth * scale), qRound(g.contentHeight * scale)));
    auto scaled = [&](int l, int t, int r, int b) {
        return QRect(QPoint(int(l * scale), int(t * scale)),
                     QPoint(int(r * scale), int(b * scale)));
    };
    // Words in the text area and verses in the band.
    QVERIFY(inkIn(img, scaled(g.textLeft, g.firstLine, g.bandStart, g.firstLine + 600)) > 50);
    QVERIFY(inkIn(img, scaled(g.columnLeft[0], g.firstLine, g.rightEdge, g.firstLine + 600)) > 50);
    // Red edge markers.
    const QRgb marker = img.pixel(int(g.leftEdge * scale), img.height() / 2);
    QVERIFY(qRed(marker) > 200 && qGreen(marker) < 100);
    QVERIFY(!f.print->previewNextPage());
    f.print->endJob();
    QVERIFY(!f.print->busy());
}

void TstPrint1::invalidRangeIsRefused()
{
    PrintFixture f;
    QVERIFY(f.load());
    QVERIFY(!f.print->setRange(f.passage("MAT", 2, 1), f.passage("MAT", 1, 5)));
    QVERIFY(!f.print->setRange(f.passage("MAT", 1, 1), f.passage("JHN", 1, 1)));
    QVERIFY(!f.print->setRange(f.passage("MAT", 1, 11), f.passage("MAT", 2, 1)));
}

void TstPrint1::longRangeOutlastsTheLayoutTables()
{
    // More verse cells and word cells than the layout engine keeps between two restarts.
    PrintFixture f;
    f.mainStream = StreamBuilder();
    f.mainStream.book("MAT", "Matthew", "Mat");
    for (int c = 1; c <= 6; ++c) {
        f.mainStream.chapter(c);
        for (int v = 1; v <= 250; ++v)
            f.mainStream.verse(v).words({1, 2, 3});
    }
    QVERIFY(f.load());
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 1), f.passage("MAT", 6, 250)));
    f.print->pages = TPrint1::Uneven; // half the pages measured only
    QTemporaryDir out;
    QPdfWriter pdf(out.filePath(QStringLiteral("long.pdf")));
    pdf.setResolution(PrintFixture::kDpi);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    QVERIFY(f.print->printTo(pdf) > 0);
    const QList<TPrintPage> &pages = f.print->madePages();
    QCOMPARE(pages.last().lastPlace, f.print->rangeEnd());
    QCOMPARE(pages.last().label, QStringLiteral("Matthew 6"));
    for (int i = 1; i < pages.size(); ++i)
        QCOMPARE(pages[i].firstPlace, pages[i - 1].lastPlace + 1);
}

void TstPrint1::screenDrawingBetweenPagesChangesNothing()
{
    PrintFixture f;
    QVERIFY(f.load());
    QVERIFY(f.print->setRange(f.passage("MAT", 1, 3), f.passage("MAT", 2, 8)));
    auto run = [&] {
        f.print->beginPreview(kSmallPage, PrintFixture::kDpi, 0.2);
        for (int guard = 0; guard < 100 && f.print->previewNextPage(); ++guard) {
            // The interlinear window paints with the same engine between two pages.
            QImage screen(400, 300, QImage::Format_RGB32);
            QPainter sp(&screen);
            TDrawContext ctx;
            ctx.canvas = &sp;
            ctx.clipRight = 400;
            f.drw->setContext(ctx);
            f.drw->flags = TClientFlags{};
            f.drw->options.right2left = true;
            f.drw->setRange(0, f.lin.Gs.lastPosition());
            f.drw->Restart();
            f.drw->LayoutLine(0, 400, 400, false, false, false, 0);
            f.drw->setContext(TDrawContext{});
        }
        f.print->endJob();
        return f.print->madePages();
    };
    const QList<TPrintPage> disturbed = run();
    // The same job alone.
    PrintFixture g;
    QVERIFY(g.load());
    QVERIFY(g.print->setRange(g.passage("MAT", 1, 3), g.passage("MAT", 2, 8)));
    g.print->beginPreview(kSmallPage, PrintFixture::kDpi, 0.2);
    for (int guard = 0; guard < 100 && g.print->previewNextPage(); ++guard) {
    }
    g.print->endJob();
    const QList<TPrintPage> alone = g.print->madePages();
    QCOMPARE(disturbed.size(), alone.size());
    for (int i = 0; i < alone.size(); ++i) {
        QCOMPARE(disturbed[i].firstPlace, alone[i].firstPlace);
        QCOMPARE(disturbed[i].lastPlace, alone[i].lastPlace);
        QCOMPARE(disturbed[i].lines, alone[i].lines);
    }
}

QTEST_MAIN(TstPrint1)
#include "tst_print1.moc"
