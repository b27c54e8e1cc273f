#include "../search/searchfixture.h"

#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "search/ui/srchresults.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

namespace {

// A fixture with the panel shown at a fixed size.
struct Panel
{
    Fixture f;
    TSrchResults panel{f.engine, f.lin, nullptr};

    Panel()
    {
        panel.resize(700, 400);
        panel.show();
        QCoreApplication::processEvents();
    }

    void search(int row, const QByteArray &pattern, bool allRenderings = false)
    {
        f.cell(1, row, pattern);
        f.query.AllRenderings = allRenderings;
        f.run();
        panel.storeOptions(f.query);
        panel.ShowResults();
    }

    QStringList rows() const
    {
        QStringList out;
        for (const SrchVerseRow &r : panel.verseRows())
            out << r.text;
        return out;
    }
};

int nonBackgroundPixels(const QImage &img, QRgb background)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != background;
    return n;
}

} // namespace

class TestSrchResults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verseListGroupsHitsOfAVerse()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        QSignalSpy moved(&p.panel, &TSrchResults::passageRequested);
        p.f.lin.Calcpos().setBkCr(1); // the main window's chapter: MAT 2
        // Every rendering: verse 4 holds two hits ("child" and "son").
        p.search(English, "son", true);
        QCOMPARE(p.rows(), (QStringList{"Mat 1:1 ", "Mat 1:2 ", "Mat 1:3 ", "Mat 1:4 *2",
                                        "Mat 1:5 ", "Mat 1:6 "}));
        QCOMPARE(p.panel.verseList()->count(), 6);
        QCOMPARE(p.panel.verseRows()[3].firstHit, 3);
        QCOMPARE(p.panel.verseRows()[4].firstHit, 5);
        QCOMPARE(p.panel.hitScrollBar()->maximum(), 6);
        QCOMPARE(p.panel.currentHit(), 0);
        // The main window goes to the first hit.
        QCOMPARE(moved.count(), 1);
        const TPassageRef first = moved.first().first().value<TPassageRef>();
        QCOMPARE(first.Bks, QStringLiteral("MAT"));
        QCOMPARE(int(first.Chapter), 1);
        QCOMPARE(int(first.Verse), 1);
        // Labelling the hits leaves the main book table where it was.
        QCOMPARE(int(p.f.lin.Calcpos().Chapter()), 2);

        // The hit bar steps through both hits of verse 4 one by one, staying on its row.
        p.panel.hitScrollBar()->setValue(3);
        QCOMPARE(p.panel.verseList()->currentRow(), 3);
        QCOMPARE(p.panel.currentHit(), 3);
        p.panel.hitScrollBar()->setValue(4);
        QCOMPARE(p.panel.verseList()->currentRow(), 3);
        QCOMPARE(p.panel.currentHit(), 4);
        p.panel.hitScrollBar()->setValue(5);
        QCOMPARE(p.panel.verseList()->currentRow(), 4);

        // Selecting a row makes its first hit current.
        p.panel.verseList()->setCurrentRow(1);
        QCOMPARE(p.panel.currentHit(), 1);
        QCOMPARE(p.panel.hitScrollBar()->value(), 1);
    }

    void stepping()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        QSignalSpy buttons(&p.panel, &TSrchResults::stepButtonsChanged);
        QSignalSpy moved(&p.panel, &TSrchResults::passageRequested);
        p.search(English, "son");
        QCOMPARE(p.f.engine.HitCount, 6);
        QCOMPARE(buttons.last(), (QVariantList{false, true}));

        p.panel.StepHit(1);
        QCOMPARE(p.panel.currentHit(), 1);
        QCOMPARE(buttons.last(), (QVariantList{true, true}));
        // Back from the second hit goes to the first and moves the main window there.
        p.panel.StepHit(-1);
        QCOMPARE(p.panel.currentHit(), 0);
        QCOMPARE(moved.last().first().value<TPassageRef>().Verse, qint16(1));
        QCOMPARE(p.panel.hitScrollBar()->value(), 0);

        // At the last hit Forward is not offered and a step beyond does nothing.
        p.panel.StepHit(5);
        QCOMPARE(p.panel.currentHit(), 5);
        QCOMPARE(buttons.last(), (QVariantList{true, false}));
        const int before = int(moved.count());
        p.panel.StepHit(1);
        QCOMPARE(p.panel.currentHit(), 5);
        QCOMPARE(int(moved.count()), before);
    }

    void noHits()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        QSignalSpy exportOn(&p.panel, &TSrchResults::exportEnabled);
        p.search(English, "nothing");
        QCOMPARE(p.f.engine.HitCount, 0);
        QCOMPARE(p.panel.verseList()->count(), 1);
        QCOMPARE(p.panel.verseList()->item(0)->text(), QString());
        QCOMPARE(p.panel.currentHit(), -1);
        QCOMPARE(exportOn.last().first().toBool(), false);
        p.panel.StepHit(1);
        QCOMPARE(p.panel.currentHit(), -1);
    }

    void clipboardVerseList()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        p.search(English, "son", true);
        // The title names the text searched.
        QCOMPARE(p.f.lin.MainTextName, QStringLiteral("TST"));
        const QString expected = "Search Results 6 verses - 7 found [TST]\n\n"
                                 "Mat 1:1 \nMat 1:2 \nMat 1:3 \nMat 1:4 *2\nMat 1:5 \nMat 1:6 \n";
        p.panel.CopyVerseList();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        // Clear leaves a title of nothing and no rows.
        QSignalSpy browse(&p.panel, &TSrchResults::browseModeChanged);
        p.panel.Clear();
        QCOMPARE(browse.last().first().toBool(), false);
        QCOMPARE(p.f.engine.Map.count(), 0);
        QCOMPARE(p.panel.currentHit(), -1);
        p.panel.CopyVerseList();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Search Results 0 verses - 0 found [TST]\n\n"));
    }

    void blocksAreDrawnAndHitTested()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        p.search(English, "son");
        const QImage &img = p.panel.bitmap();
        QVERIFY(!img.isNull());
        if (qEnvironmentVariableIsSet("ZEP_SHOTS"))
            p.panel.grab().save("/tmp/searchui_results_plain.png");
        QVERIFY(nonBackgroundPixels(img, qRgb(255, 255, 255)) > 100);
        QCOMPARE(p.panel.hitAtY(1), 0);
        // Double click on the second block makes its hit current.
        int y = 0;
        while (y < img.height() && p.panel.hitAtY(y) == 0)
            ++y;
        QCOMPARE(p.panel.hitAtY(y + 2), 1);
        QSignalSpy front(&p.panel, &TSrchResults::mainWindowToFront);
        p.panel.drawAreaDoubleClicked(y + 2);
        QCOMPARE(p.panel.currentHit(), 1);
        QCOMPARE(front.count(), 1);

        // Scrolling draws from the new position.
        p.panel.hitScrollBar()->setValue(5);
        QCOMPARE(p.panel.hitAtY(1), 5);
        QCOMPARE(p.panel.hitAtY(img.height() - 1), -1);
    }

    void layoutEngineDrawsInItsSecondBank()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        for (int i = 0; i < p.f.lin.Wl.count; ++i) {
            p.f.lin.Wl.slot(i).visible = true;
            p.f.lin.Wl.slot(i).fonts[0] = {QStringLiteral("DejaVu Sans Mono"), -14, 0, 0, 0};
        }
        p.f.lin.Wl.spacing[0] = {4, 2, 2, 10};
        p.f.lin.WlCommitted = p.f.lin.Wl;
        TRenderTxt render;
        TTxtDrw drw(p.f.lin, render);
        p.panel.setLayoutEngine(&drw);
        p.search(English, "son");
        const QImage &img = p.panel.bitmap();
        QVERIFY(nonBackgroundPixels(img, qRgb(255, 255, 255)) > 100);
        QCOMPARE(p.panel.hitAtY(1), 0);
        QVERIFY(p.panel.hitAtY(img.height() / 2) >= 1);
        // The words under the mouse are known by their places: the first block's first word
        // is the hit itself.
        QPoint first(-1, -1);
        for (int x = 0; x < img.width() && first.x() < 0; ++x)
            if (p.panel.wordAt(QPoint(x, 8)) >= 0)
                first = QPoint(x + 2, 8);
        QRect word;
        QCOMPARE(p.panel.wordAt(first, &word), p.f.at.son[0]);
        QVERIFY(word.contains(first));
        QCOMPARE(p.panel.wordAt(QPoint(1, 1)), -1); // the margin
        // The interlinear bank's context is left alone.
        QCOMPARE(drw.context().bank, LayoutBank::Interlinear);
        if (qEnvironmentVariableIsSet("ZEP_SHOTS"))
            p.panel.grab().save("/tmp/searchui_results.png");
    }

    void translationColumns()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        p.panel.setColumnSources({{"KJV", "King James", true}, {"Notes", "My notes", false}});
        QCOMPARE(p.panel.removeButton()->isEnabled(), false);
        p.panel.AddTranslation();
        p.panel.AddTranslation();
        QCOMPARE(p.panel.columnCount(), 2);
        QVERIFY(p.panel.columnShare() > 0.1 && p.panel.columnShare() < 0.9);
        auto *h2 = p.panel.findChild<QLabel *>("columnHeader2");
        QVERIFY(h2);
        QCOMPARE(h2->text(), QStringLiteral("[Notes]"));
        QCOMPARE(h2->toolTip(), QStringLiteral("My notes"));
        for (int i = 0; i < 12; ++i)
            p.panel.AddTranslation();
        QCOMPARE(p.panel.columnCount(), 10);
        QCOMPARE(p.panel.addButton()->isEnabled(), false);
        for (int i = 0; i < 12; ++i)
            p.panel.RemoveTranslation();
        QCOMPARE(p.panel.columnCount(), 0);
    }

    void allRenderingsToggleReruns()
    {
        Panel p;
        QVERIFY(p.f.loaded);
        p.search(English, "son");
        QCOMPARE(p.f.engine.HitCount, 6);
        p.panel.allRenderingsBox()->setChecked(true);
        p.panel.ToggleAllRenderings();
        QCOMPARE(p.f.engine.HitCount, 7);
        QCOMPARE(p.panel.savedOptions().AllRenderings, true);
        QCOMPARE(p.panel.verseRows()[3].text, QStringLiteral("Mat 1:4 *2"));
    }

    void syncAllRenderings_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("query");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("checked");
        // Start: box visible and checked.
        QTest::newRow("search form") << 3 << false << true << false;
        QTest::newRow("match form") << 4 << false << false << false;
        QTest::newRow("word action keeps") << 5 << false << true << true;
        QTest::newRow("other mode leaves") << 2 << false << true << true;
    }

    void syncAllRenderings()
    {
        QFETCH(int, mode);
        QFETCH(bool, query);
        QFETCH(bool, shown);
        QFETCH(bool, checked);
        Panel p;
        p.panel.show();
        p.panel.allRenderingsBox()->setChecked(true);
        tSrchQuery q;
        q.AllRenderings = query;
        QSignalSpy clicked(p.panel.allRenderingsBox(), &QCheckBox::clicked);
        p.panel.SyncAllRenderings(0, quint8(mode), &q);
        QCOMPARE(p.panel.allRenderingsBox()->isVisible(), shown);
        QCOMPARE(p.panel.allRenderingsBox()->isEnabled(), shown);
        QCOMPARE(p.panel.allRenderingsBox()->isChecked(), checked);
        QCOMPARE(clicked.count(), 0);
    }

    void cvHandsOnTheMatchQuery()
    {
        Panel p;
        QSignalSpy box(&p.panel, &TSrchResults::concordantBoxSync);
        QSignalSpy cv(&p.panel, &TSrchResults::concordantViewRequested);
        p.panel.ShowInConcordantView(); // no match form: nothing to hand on
        QCOMPARE(cv.count(), 0);
        QCOMPARE(box.count(), 0);
    }
};

QTEST_MAIN(TestSrchResults)
#include "tst_srchresults.moc"
