#include "app/settings.h"
#include "core/messages.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/ui/cellview.h"
#include "display/ui/frminfo2.h"
#include "display/ui/intlinwin.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

// Two word cells on the surface: form 0 at x 10..60, form 1 at x 70..120, both y 20..40.
const QRect kWord0(QPoint(10, 20), QPoint(60, 40));
const QRect kWord1(QPoint(70, 20), QPoint(120, 40));

struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    std::unique_ptr<TFrmInfo2> popup;
    QWidget surface;
    QPoint cursor;

    // `parsingId` is the parsing word list's identifier: only "P_WHM" makes it the parsing row.
    explicit Fixture(const QString &parsingId = QStringLiteral("P_WHM"))
    {
        StreamBuilder s;
        s.book("GEN", "Genesis", "Gen", 'A').chapter(1).verse(1).words({0, 1});
        WordListFixture main;
        main.entries = rings({{"bara"}, {"elohim"}});
        SublinearFixture parsing;
        parsing.wordList.fileName = QStringLiteral("P_WHM.wl");
        parsing.wordList.id = parsingId;
        parsing.wordList.entries = rings({{"ncmsa"}, {"vqp3ms"}});
        if (!fx.writeMainText(kMain, s, main, {parsing}))
            qFatal("fixture not written");
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = 2;
        lin.Wl.slot(1).fileName = QStringLiteral("P_WHM.wl");
        if (!lin.ReadGroundStream() || !lin.LoadAtStartUp(sink) || lin.Wl.count != 2)
            qFatal("fixture not loaded");

        popup = std::make_unique<TFrmInfo2>(lin);
        popup->hoverTimer->stop(); // the test ticks by hand
        popup->cursorPos = [this] { return cursor; };
        popup->addSurface(&surface, [this](const QPoint &pos, TInfo2Request &r) {
            for (int code : {0, 1}) {
                const QRect w = code == 0 ? kWord0 : kWord1;
                if (!w.contains(pos))
                    continue;
                r.slot = lin.Special.P_WHM;
                r.mainCode = quint16(code);
                r.entry = 0;
                r.left = w.left();
                r.top = w.top();
                r.right = w.right();
                r.bottom = w.bottom();
                return true;
            }
            return false;
        });
    }
    void place(const QPoint &topLeft)
    {
        surface.setGeometry(QRect(topLeft, QSize(200, 100)));
        surface.show();
        if (!QTest::qWaitForWindowExposed(&surface))
            qFatal("surface not shown");
    }
    // Rests the mouse at a point of the surface for two ticks (arrive, then stay).
    void rest(const QPoint &onSurface)
    {
        cursor = surface.mapToGlobal(onSurface);
        popup->tick();
        popup->tick();
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < popup->parsingList->count(); ++i)
            out << popup->parsingList->item(i)->text();
        return out;
    }
};

} // namespace

class TestFrmInfo2 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noParsingRowNoPopup()
    {
        Fixture f(QStringLiteral("PARSE"));
        QCOMPARE(f.lin.Special.P_WHM, 0);
        f.place({100, 100});
        f.rest({20, 30});
        QVERIFY(!f.popup->isVisible());
        TInfo2Request r{1, 0, 0, 10, 20, 60, 40, {100, 100}};
        QVERIFY(!f.popup->Show(r));
        QVERIFY(!f.popup->isVisible());
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("surfaceAt");
        QTest::addColumn<QRect>("word");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("where");

        QTest::newRow("below the word") << QPoint(100, 100) << kWord0 << 1.0 << "below";
        QTest::newRow("zoomed") << QPoint(100, 100) << kWord1 << 1.5 << "below";
        QTest::newRow("above the word near the screen's bottom")
            << QPoint(100, 0) << kWord0 << 1.0 << "above";
        QTest::newRow("kept inside the screen's right edge")
            << QPoint(0, 100) << kWord1 << 1.0 << "right edge";
    }
    void placement()
    {
        QFETCH(QPoint, surfaceAt);
        QFETCH(QRect, word);
        QFETCH(double, zoom);
        QFETCH(QString, where);

        Fixture f;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (where == "above")
            surfaceAt.setY(screen.bottom() - 60);
        if (where == "right edge")
            surfaceAt.setX(screen.right() - 125);
        f.popup->zoom = [zoom] { return zoom; };
        f.place(surfaceAt);
        f.rest(word.center());
        QVERIFY(f.popup->isVisible());
        QVERIFY(!f.popup->isActiveWindow());

        const bool form0 = word == kWord0;
        const QStringList expected =
            form0 ? QStringList{"", "<c1>Noun</c1>", "<ms>    </ms> common",
                                "<ms>    </ms> masculine singular absolute"}
                  : QStringList{"", "<c1>Verb</c1>", "<ms>    </ms> qal perfect",
                                "<ms>    </ms> 3rd person masculine singular"};
        QCOMPARE(f.items(), expected);
        const int itemHeight = qRound(zoom * 12);
        const QRect g = f.popup->geometry();
        QCOMPARE(g.height(), 4 * (itemHeight + 1) + 5);
        QVERIFY(g.width() > 10);
        const QPoint origin = f.surface.mapToGlobal(QPoint(0, 0));
        if (where == "right edge")
            QCOMPARE(g.x(), screen.width() - g.width());
        else
            QCOMPARE(g.x(), origin.x() + word.left());
        if (where == "above")
            QCOMPARE(g.y(), origin.y() + word.top() - g.height());
        else
            QCOMPARE(g.y(), origin.y() + word.bottom());
    }

    // Resting on the same word keeps the list; another word rebuilds it; a move of more than
    // four pixels hides the pop-up after the hide delay, a smaller one does not.
    void restingMovingAndHiding()
    {
        Fixture f;
        f.place({100, 100});
        f.rest({20, 30});
        QVERIFY(f.popup->isVisible());
        QCOMPARE(f.popup->rebuildCount(), 1);
        f.popup->tick();
        f.cursor += QPoint(4, -4); // still counts as resting, and on the same word
        f.popup->tick();
        QCOMPARE(f.popup->rebuildCount(), 1);
        QVERIFY(!f.popup->TimerHide->isActive());

        f.rest({80, 30});
        QCOMPARE(f.popup->rebuildCount(), 2);
        QCOMPARE(f.popup->lastRect().left(), kWord1.left());

        f.cursor += QPoint(5, 0);
        f.popup->tick();
        QVERIFY(f.popup->isVisible());
        QVERIFY(f.popup->TimerHide->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!f.popup->isVisible(), 1000);

        // Resting off any word shows nothing.
        f.rest({150, 80});
        QVERIFY(!f.popup->isVisible());
    }

    void hideTimerKeepsAPopupTheMouseCameBackTo()
    {
        Fixture f;
        f.place({100, 100});
        f.rest({20, 30});
        f.cursor += QPoint(10, 0);
        f.popup->tick(); // moved: the hide timer starts
        f.popup->tick(); // resting again on the same word before it fires
        QVERIFY(f.popup->TimerHide->isActive());
        QTest::qWait(TFrmInfo2::kTickMs + 100);
        QVERIFY(f.popup->isVisible());
    }

    void mouseOverTheListHides()
    {
        Fixture f;
        f.place({100, 100});
        f.rest({20, 30});
        QVERIFY(f.popup->isVisible());
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.popup->parsingList->viewport(), &move);
        QVERIFY(!f.popup->isVisible());
    }

    // Over the real interlinear window: the word cell under the mouse gives the request.
    void interlinearWindowSurface()
    {
        Fixture f;
        TSettings settings;
        f.lin.Wl.slot(0).visible = true;
        f.lin.Wl.slot(1).visible = true;
        settings.setLayoutDefaults(f.lin.Wl);
        f.lin.WlCommitted = f.lin.Wl;
        TRenderTxt render;
        TTxtDrw txtDrw(f.lin, render);
        TIntLinWin win(f.lin, settings, txtDrw, render);
        win.setGeometry(50, 50, 600, 300);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        render.setCanvas(nullptr); // the paint on showing leaves its finished painter behind
        win.setPosition(0);
        addIntLinWinSurface(*f.popup, win, txtDrw);

        int wordCell = -1;
        for (int i = 0; i <= txtDrw.layout().lastDrawnCell() && wordCell < 0; ++i)
            if (txtDrw.layout(LayoutBank::Interlinear).cell(i).kind == TCell::Word &&
                txtDrw.layout(LayoutBank::Interlinear).cell(i).mainCode == 1)
                wordCell = i;
        QVERIFY(wordCell >= 0);
        const TCell c = txtDrw.layout(LayoutBank::Interlinear).cell(wordCell);
        QPoint inside(c.x + c.width / 2, c.lineTop + 2);
        int cell = -1;
        int row = -1;
        for (; inside.y() < c.lineTop + txtDrw.lineHeight(); inside.ry() += 2)
            if (win.HitTest(inside, &cell, &row))
                break;
        QCOMPARE(cell, wordCell);

        f.cursor = win.paintArea()->mapToGlobal(inside);
        f.popup->tick();
        f.popup->tick();
        QVERIFY(f.popup->isVisible());
        QCOMPARE(f.items().value(1), QStringLiteral("<c1>Verb</c1>"));
        QCOMPARE(f.popup->lastRect().left(), c.x);
        QCOMPARE(f.popup->lastRect().top(), c.lineTop);
        const QPoint origin = win.paintArea()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(f.popup->geometry().topLeft(),
                 QPoint(origin.x() + c.x, origin.y() + c.lineTop + txtDrw.lineHeight()));
    }
};

QTEST_MAIN(TestFrmInfo2)
#include "tst_frminfo2.moc"
