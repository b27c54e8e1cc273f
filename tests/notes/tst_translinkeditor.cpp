#include "app/settings.h"
#include "core/messages.h"
#include "display/fontsubstitutions.h"
#include "notes/translink.h"
#include "notes/ui/frmtxtlinke.h"
#include "notes/ui/translinkhover.h"
#include "textdb/txtdata.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace zep;

class TestTransLinkEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingMessageSink m_messages;
    std::unique_ptr<TTxtLinkStore> m_store;
    std::unique_ptr<TTxtLinkHover> m_hover;
    std::unique_ptr<TfrmTxtLinkE> m_form;

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        const QList<LabelIndexedText::Verse> verses = {
            {{"MAT", "1", "1"}, "one"},
            {{"MAT", "1", "2"}, "two"},
        };
        QVERIFY(
            writeLabelIndexedText(m_dir.filePath("a.txd"), LabelIndexedText::fromVerses(verses)));
        m_store = std::make_unique<TTxtLinkStore>(m_messages);
        m_store->directory = m_dir.path();
        m_store->suffix = QStringLiteral("GNT");
        m_store->count = 2;
        m_store->setFileName(0, QStringLiteral("none.txd"));
        m_store->setFileName(1, QStringLiteral("a.txd"));
        m_hover = std::make_unique<TTxtLinkHover>(*m_store);
        m_form = std::make_unique<TfrmTxtLinkE>(*m_store, *m_hover);
        m_form->Open();
        m_form->slotCombo->setCurrentIndex(1);
    }
    void cleanup()
    {
        m_form.reset();
        m_hover.reset();
        m_store.reset();
    }

    void captions()
    {
        QCOMPARE(m_form->slotCombo->count(), 2);
        QCOMPARE(m_form->slotCombo->itemText(1), QStringLiteral("a.txd"));
        QStringList items;
        for (QRadioButton *r : m_form->modeButtons)
            items << r->text();
        QCOMPARE(items, (QStringList{"Normal", "TxtLink", "TxtLink Edit"}));
        QCOMPARE(m_form->initButton->text(), QStringLiteral("Init"));
        QCOMPARE(m_form->fillGridButton->text(), QStringLiteral("fill sg"));
        QCOMPARE(m_form->useStrongButton->text(), QStringLiteral("use Strong"));
    }

    // Init, a link, Save; switching to the link mode loads the saved set for the columns.
    void modesLoadSavedSets()
    {
        m_form->initButton->click();
        TTxtLink *s = m_store->set(1);
        QVERIFY(s);
        s->FreeId(0);
        s->AddSpan("one", 2);
        QVERIFY(s->log);
        s->newLink.id = 0;
        s->AddWord(0);
        QVERIFY(m_form->logMemo->toPlainText().contains("(idInfoNew.nId=0"));
        m_form->actSave->trigger();
        QVERIFY(QFileInfo::exists(m_dir.filePath("a_GNT.tlk")));

        TTxtLinkStore fresh(m_messages);
        fresh.directory = m_dir.path();
        fresh.suffix = QStringLiteral("GNT");
        fresh.setFileName(1, QStringLiteral("a.txd"));
        TTxtLinkHover hover(fresh);
        TfrmTxtLinkE form(fresh, hover);
        bool link = false, edit = false;
        form.modesChanged = [&](bool l, bool e) {
            link = l;
            edit = e;
        };
        form.translationSlots = [] { return QList<int>{1}; };
        form.modeButtons[2]->click();
        QVERIFY(fresh.state.linkMode && fresh.state.editMode);
        QVERIFY(link && edit);
        QVERIFY(fresh.set(1));
        QCOMPARE(fresh.set(1)->textLinks, (QList<TTextLinkEntry>{{1, 1, 3}}));
        form.modeButtons[0]->click();
        QVERIFY(!fresh.state.linkMode && !fresh.state.editMode);
        QVERIFY(fresh.set(1)); // kept when the mode goes off
        QVERIFY(m_messages.messages.isEmpty());
    }

    void fillGrid()
    {
        m_form->initButton->click();
        TTxtLink *s = m_store->set(1);
        s->FreeId(1);
        s->AddSpan("two", 1);
        s->AddWord(5);
        m_form->fillGridButton->click();
        QTableWidget *g = m_form->linkGrid;
        QCOMPARE(g->rowCount(), 1000);
        auto at = [g](int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
        QCOMPARE(at(0, 1), QStringLiteral("1"));
        QCOMPARE(at(0, 2), QStringLiteral("5"));
        QCOMPARE(at(1, 0), QStringLiteral("END"));
        QCOMPARE(at(0, 3), QStringLiteral("=1")); // verse 1 starts at entry 0 (verse 0 too,
                                                  // written first and then overwritten)
        QCOMPARE(at(1, 3), QStringLiteral("=2"));
        QCOMPARE(at(0, 7), QStringLiteral("1"));
        QCOMPARE(at(1, 5), QStringLiteral("END"));
    }

    void hoverShownInLabels()
    {
        m_form->initButton->click();
        m_hover->interlinear.count = [] { return 1; };
        m_hover->interlinear.slot = [](int) { return 1; };
        TCellVs shown(1);
        shown[0].passage.Bks = QStringLiteral("MAT");
        shown[0].passage.Chapter = 1;
        shown[0].verse = 1;
        shown[0].content = "one";
        m_hover->interlinear.verses = [&shown](int) { return &shown; };
        m_hover->TranslationHover(1, 1, 0, 2);
        QCOMPARE(m_form->hoverLabels[0]->text(), QStringLiteral("1"));
        QCOMPARE(m_form->hoverLabels[1]->text(), QStringLiteral("1"));
        QCOMPARE(m_form->hoverLabels[2]->text(), QStringLiteral("idInfoActT.id=-1"));
        QCOMPARE(m_form->hoverLabels[3]->text(), QStringLiteral("idInfoNewT.id=0"));
    }

    // Moving along the first line of a drawn verse meets its characters in order, the verse
    // number and the blank between the words on none.
    void characterUnderThePoint()
    {
        TSettings settings;
        TLinkCharFinder finder(settings);
        TCellVsItem item;
        item.verse = 12;
        item.content = "alpha beta";
        item.text = QRect(100, 50, 400, 40);
        QList<int> seen;
        for (int x = 90; x < 500; ++x) {
            const int pos = finder.charAt(item, QPoint(x, 55));
            if (pos >= 0 && (seen.isEmpty() || seen.last() != pos))
                seen.append(pos);
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 7, 8, 9, 10}));
        QCOMPARE(finder.charAt(item, QPoint(150, 200)), -1);
    }
};

QTEST_MAIN(TestTransLinkEditor)
#include "tst_translinkeditor.moc"
