#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"
#include "notes/translink.h"
#include "notes/ui/intlincolumns.h"
#include "notes/ui/translinkhover.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"
#include "textdb/txtdata.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zep;
using namespace zep::test;

// The link handling attached to a real interlinear window over a small main text whose book
// table names Matthew "Mat" while the link sets' label index says "MAT".
class TestTransLinkWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TintLin m_lin;
    RecordingMessageSink m_sink;
    TSettings m_settings;
    TRenderTxt m_render;
    TranslationSlots m_slots;
    std::unique_ptr<TTxtDrw> m_drw;
    std::unique_ptr<TIntLinWin> m_win;
    std::unique_ptr<TIntLinColumns> m_columns;
    std::unique_ptr<TTxtLinkStore> m_store;
    std::unique_ptr<TTxtLinkHover> m_hover;
    std::unique_ptr<TLinkCharFinder> m_finder;

    int redPixels()
    {
        m_win->Repaint(4);
        const QImage &img = m_win->bitmap();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                    ++n;
        return n;
    }

    qint32 firstWordPlace() const
    {
        for (int i = 0; i <= m_drw->layout().lastDrawnCell(); ++i)
            if (m_drw->layout(LayoutBank::Interlinear).cell(i).kind == TCell::Word)
                return m_drw->layout(LayoutBank::Interlinear).cell(i).position;
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        installFontSubstitutions();
        FixtureBuilder fx(m_dir.path());
        StreamBuilder s;
        s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({1, 2}).verse(2).words({2, 1});
        WordListFixture m;
        m.entries = rings({{""}, {"logos"}, {"arche"}});
        m.id = QStringLiteral("TST");
        SublinearFixture sub;
        sub.wordList.fileName = QStringLiteral("TL_KJV.wl");
        sub.wordList.entries = rings({{""}, {"word"}, {"beginning"}});
        QVERIFY(fx.writeMainText(QStringLiteral("TST"), s, m, {sub}));
        m_lin.InterlinearDir = fx.interlinearDir();
        m_lin.setMainText(QStringLiteral("TST"));
        m_lin.Wl.count = 2;
        m_lin.Wl.slot(1).fileName = sub.wordList.fileName;
        for (int i = 0; i < 2; ++i) {
            m_lin.Wl.slot(i).visible = true;
            m_lin.Wl.slot(i).fonts[0] = {QStringLiteral("DejaVu Sans Mono"), -14, 0, 0, 0};
        }
        m_lin.Wl.slot(0).visible = false; // the highlight goes on the first visible row
        m_lin.Wl.spacing[0] = {4, 2, 2, 10};
        QVERIFY(m_lin.ReadGroundStream());
        QVERIFY(m_lin.LoadAtStartUp(m_sink));
        m_lin.WlCommitted = m_lin.Wl;

        QVERIFY(writeLabelIndexedText(m_dir.filePath("kjv.txd"),
                                      LabelIndexedText::fromVerses({{{"MAT", "1", "1"}, "The word"},
                                                                    {{"MAT", "1", "2"}, "x"}})));
        m_store = std::make_unique<TTxtLinkStore>(m_sink);
        m_store->directory = m_dir.path();
        m_store->suffix = QStringLiteral("TST");
        m_store->setFileName(1, QStringLiteral("kjv.txd"));
        QVERIFY(m_store->Init(1));

        m_drw = std::make_unique<TTxtDrw>(m_lin, m_render);
        m_win = std::make_unique<TIntLinWin>(m_lin, m_settings, *m_drw, m_render);
        m_columns = std::make_unique<TIntLinColumns>(m_slots, m_settings);
        m_columns->setSources({TrnSource{QStringLiteral("KJV"), 'T', QString(), 1}});
        m_win->setColumnCount(1);
        m_hover = std::make_unique<TTxtLinkHover>(*m_store);
        m_finder = std::make_unique<TLinkCharFinder>(m_settings);
        m_hover->attach(*m_win, *m_drw, *m_columns, *m_finder, m_lin);
        m_win->resize(700, 300);
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
        m_win->setPosition(0);
        m_win->Repaint(4);
    }

    // A linked word under the mouse is drawn with the red bar; Delete unlinks it.
    void linkedWordHighlightedAndDeleted()
    {
        const qint32 place = firstWordPlace();
        QVERIFY(place > 0);
        TTxtLink &s = *m_store->set(1);
        const qint32 verse = m_store->translationVerse(1, {"MAT", "1", "1"});
        s.FreeId(verse);
        s.newLink.placeBase = m_drw->layout().verse(0).position;
        s.AddSpan("The word", 5);
        s.AddWord(place);
        s.newLink.id = 0;

        const int plain = redPixels();
        m_store->state.linkMode = true;
        m_win->linkMode = true;
        m_hover->WordHover(place);
        QCOMPARE(s.active.id, qint16(1));
        QCOMPARE(s.active.verse, verse);
        QVERIFY(redPixels() > plain);

        m_store->state.editMode = true;
        m_win->linkEditMode = true;
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(m_win.get(), &del);
        QVERIFY(s.verseWords(verse).isEmpty());
        QCOMPARE(s.verseSpans(verse).size(), 1);
        QCOMPARE(redPixels(), plain);
    }
};

QTEST_MAIN(TestTransLinkWindow)
#include "tst_translinkwindow.moc"
