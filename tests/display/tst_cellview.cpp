#include "app/settings.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/ui/cellview.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// Word 1 has one rendering in TL_KJV and two in strong.wl; the strong row is hidden.
struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    TSettings settings;
    TRenderTxt render;
    std::unique_ptr<TTxtDrw> drw;
    std::unique_ptr<TfrmCellView> view;

    bool load()
    {
        StreamBuilder s;
        s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2});
        WordListFixture m;
        m.entries = rings({{""}, {"logos"}, {"en"}});
        m.id = kMain;
        SublinearFixture kjv, strong;
        kjv.wordList.fileName = QStringLiteral("TL_KJV.wl");
        kjv.wordList.entries = rings({{""}, {"word"}, {"in"}});
        strong.wordList.fileName = QStringLiteral("strong.wl");
        strong.wordList.entries = rings({{""}, {"G3056", "G3056b"}, {"G1722"}});
        if (!fx.writeMainText(kMain, s, m, {kjv, strong}))
            return false;
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = 3;
        lin.Wl.slot(1).fileName = kjv.wordList.fileName;
        lin.Wl.slot(2).fileName = strong.wordList.fileName;
        for (int i = 0; i < 3; ++i) {
            lin.Wl.slot(i).visible = i < 2;
            lin.Wl.slot(i).fonts[0] = {QStringLiteral("DejaVu Sans"), -14, 0, 0, 0};
        }
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink))
            return false;
        lin.WlCommitted = lin.Wl;
        drw = std::make_unique<TTxtDrw>(lin, render);
        drw->setContext(TDrawContext{});
        view = std::make_unique<TfrmCellView>(lin, settings, render);
        view->setRowGeometry(drw->geometry());
        return true;
    }
};

std::array<quint8, 20> bytes(std::initializer_list<quint8> first)
{
    std::array<quint8, 20> b{};
    size_t i = 0;
    for (quint8 v : first)
        b[i++] = v;
    return b;
}

} // namespace

class tst_CellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void entryNumbers_data();
    void entryNumbers();
    void hiddenRowsAndBands();
    void codesOutsideTheWordListAreIgnored();
    void clickHandsRowToEditor();
    void hintTexts();
};

void tst_CellView::entryNumbers_data()
{
    QTest::addColumn<quint8>("strongEntry");
    QTest::addColumn<QString>("kjvNumber");
    QTest::addColumn<QString>("strongNumber");
    QTest::addColumn<QByteArray>("strongText");
    QTest::newRow("first-of-two") << quint8(0) << ""
                                  << "1/2" << QByteArray("G3056");
    QTest::newRow("second-of-two") << quint8(1) << ""
                                   << "2/2" << QByteArray("G3056b");
    QTest::newRow("no-entry") << quint8(255) << ""
                              << "-/2" << QByteArray("G3056");
}

void tst_CellView::entryNumbers()
{
    QFETCH(quint8, strongEntry);
    QFETCH(QString, kjvNumber);
    QFETCH(QString, strongNumber);
    QFETCH(QByteArray, strongText);
    Fixture f;
    QVERIFY(f.load());
    f.view->showWord(1, bytes({0, 0, strongEntry}));
    // A single rendering shows no number.
    QCOMPARE(f.view->rowEntries(1), 1);
    QCOMPARE(f.view->entryNumberText(1), kjvNumber);
    QCOMPARE(f.view->rowEntries(2), 2);
    QCOMPARE(f.view->entryNumberText(2), strongNumber);
    QCOMPARE(f.view->rowText(2), strongText);
    QCOMPARE(f.view->rowHasEntry(2), strongEntry != 255);
}

void tst_CellView::hiddenRowsAndBands()
{
    Fixture f;
    QVERIFY(f.load());
    f.view->showWord(1, bytes({0, 0, 0}));
    f.view->show();
    // Every loaded slot has a band, the hidden strong row too, in slot order below the title.
    QCOMPARE(f.view->rowCount(), 3);
    const TGeometry &g = f.drw->geometry();
    for (int r = 0; r < 3; ++r) {
        const QRect b = f.view->rowBand(r);
        QCOMPARE(b.top(), TfrmCellView::kTopMargin + g.full[r].top);
        QCOMPARE(f.view->rowAt(b.center().y()), r);
    }
    QCOMPARE(f.view->rowText(0), QByteArray("logos"));
    f.drw->setRange(0, f.lin.Gs.lastPosition());
    f.drw->Restart();
    f.drw->flags.NoDraw = true;
    f.drw->LayoutLine(0, 500, 500, false, false, false, 0);
    f.view->SetCaption(*f.drw, LayoutBank::Interlinear, 2);
    QCOMPARE(f.view->captionText(),
             f.lin.PassageLabel(f.drw->layout(LayoutBank::Interlinear).cell(2).position));
    QVERIFY(f.view->captionText().startsWith(QStringLiteral("MAT 1:1")));
    // Wide enough for the widest text plus the room of the entry numbers.
    QVERIFY(f.view->clientWidthWanted() >= 70);
    QVERIFY(f.view->width() >= f.view->clientWidthWanted());
    // Hovering highlights the row.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, f.view->rowBand(2).center().y()),
                     f.view->mapToGlobal(QPointF(10, 0)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(f.view.get(), &move);
    QCOMPARE(f.view->highlighted(), 2);
}

void tst_CellView::codesOutsideTheWordListAreIgnored()
{
    Fixture f;
    QVERIFY(f.load());
    f.view->showWord(2, bytes({0, 0, 0}));
    for (quint16 code : {quint16(0), quint16(3), quint16(65000)}) {
        f.view->showWord(code, bytes({0, 0, 0}));
        QCOMPARE(f.view->mainCode(), quint16(2));
    }
}

void tst_CellView::clickHandsRowToEditor()
{
    Fixture f;
    QVERIFY(f.load());
    f.view->showWord(1, bytes({0, 0, 1}));
    f.view->show();
    QSignalSpy edit(f.view.get(), &TfrmCellView::editRequested);
    QSignalSpy closed(f.view.get(), &TfrmCellView::closed);
    f.view->allCellViewChecked = true;
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {},
                      QPoint(10, f.view->rowBand(2).center().y()));
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit[0][0].toInt(), 2);
    QCOMPARE(edit[0][1].value<quint16>(), quint16(1));
    QCOMPARE(edit[0][2].value<quint8>(), quint8(1));
    QVERIFY(f.view->isVisible()); // "All cell view" checked: the view stays
    f.view->allCellViewChecked = false;
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {},
                      QPoint(10, f.view->rowBand(1).center().y()));
    QVERIFY(!f.view->isVisible());
    QCOMPARE(closed.size(), 1);
}

void tst_CellView::hintTexts()
{
    Fixture f;
    QVERIFY(f.load());
    f.render.BuildFonts(0, RenderFontSource::defaults(OutputKind::Screen), 1.0);
    THintWindowX hint(f.render);
    hint.setRowFont(1, false);
    const QRect desktop(0, 0, 800, 600);
    hint.ActivateHint(QPoint(10, 10), QStringLiteral("@<b>x</b>"), desktop);
    QCOMPARE(hint.shownText(), QStringLiteral("<b>x</b>"));
    QVERIFY(hint.usesRowFont());
    const QFontMetricsF bold(f.render.font(0, 1, TRenderTxt::Bold));
    const QFontMetricsF plain(f.render.font(0, 1, 0));
    const int expect = int(std::lround(bold.horizontalAdvance(QStringLiteral("x")))) +
                       2 * int(std::lround(plain.averageCharWidth()));
    QVERIFY2(std::abs(hint.width() - expect) <= 1, qPrintable(QString::number(hint.width())));

    hint.ActivateHint(QPoint(790, 10), QStringLiteral("plain hint"), desktop);
    QCOMPARE(hint.shownText(), QStringLiteral("plain hint"));
    QVERIFY(!hint.usesRowFont());
    QVERIFY(hint.geometry().right() <= desktop.right()); // kept inside the desktop
}

QTEST_MAIN(tst_CellView)
#include "tst_cellview.moc"
