#include "app/settings.h"
#include "app/translationslots.h"
#include "core/inifile.h"
#include "display/colours.h"
#include "display/fontsubstitutions.h"
#include "notes/ui/trnnotewin.h"
#include "trnfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

QString label(const TPassageRef &p)
{
    return p.Bks + ' ' + QString::number(p.Chapter) + ':' + QString::number(p.Verse);
}

QStringList labels(const TCellVs &vs)
{
    QStringList out;
    for (const TCellVsItem &i : vs)
        out.append(label(i.passage));
    return out;
}

QColor settingsColour(const TSettings &s, const char *key)
{
    for (size_t i = 0; i < colourTable().size(); ++i)
        if (qstrcmp(colourTable()[i].key, key) == 0)
            return toQColor(WinColour(s.active.colours[i]));
    return {};
}

} // namespace

class TestTrnNoteWin : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    TranslationSlots m_slots;
    TSettings m_settings;
    std::unique_ptr<TTrnNoteWin> w;

private Q_SLOTS:
    void initTestCase()
    {
        installFontSubstitutions();
        QVERIFY(m_tmp.isValid());
        QVERIFY(test::writeTwoTranslations(m_tmp.path()));
        QCOMPARE(m_slots.init(m_tmp.path(), {QStringLiteral("KJV"), QStringLiteral("WEB")}), 2);
    }

    void init()
    {
        w = std::make_unique<TTrnNoteWin>(m_slots, m_settings);
        w->resize(600, 400);
        w->show();
        w->showPassage(at("MAT", 1, 1));
    }
    void cleanup() { w.reset(); }

    void buttonsFollowTheColumnCount()
    {
        QVERIFY(!w->removeAction()->isEnabled());
        QVERIFY(w->addAction()->isEnabled());
        QSignalSpy changed(w.get(), &TTrnNoteWin::columnCountChanged);
        w->addAction()->trigger();
        QCOMPARE(w->columnCount(), 2);
        QCOMPARE(changed.size(), 1);
        w->setColumnCount(25);
        QCOMPARE(w->columnCount(), 10);
        QVERIFY(!w->addAction()->isEnabled());
        QVERIFY(w->removeAction()->isEnabled());
    }

    void columnsAndLabels()
    {
        w->setColumnCount(2);
        w->setColumnSource(2, 1);
        w->render();
        QCOMPARE(labels(w->shownVerses(1)).mid(0, 4),
                 QStringList({"MAT 1:1", "MAT 1:2", "MAT 1:3", "MAT 2:1"}));
        QCOMPARE(labels(w->shownVerses(2)), QStringList({"MAT 1:1", "MAT 1:2", "MAT 1:3"}));
        QCOMPARE(w->columnLabel(1)->text(), QStringLiteral("  KJV"));
        QCOMPARE(w->columnLabel(2)->text(), QStringLiteral("  WEB"));
        QVERIFY(!w->columnLabel(3)->isVisible());
        const QRect a = w->columnBox(1), b = w->columnBox(2);
        QCOMPARE(a.width(), b.width());
        QVERIFY(a.right() < b.left());
        QCOMPARE(w->passageLabel()->text(), QStringLiteral("Matthew 1"));
    }

    // A verse that wraps in one column pushes the next verse down in every column.
    void versesAlignAcrossColumns()
    {
        w->setColumnCount(2);
        w->setColumnSource(2, 1);
        w->render();
        const TCellVs &kjv = w->shownVerses(1);
        const TCellVs &web = w->shownVerses(2);
        QVERIFY(web.size() >= 3 && kjv.size() >= 3);
        for (int v = 0; v < 3; ++v)
            QCOMPARE(kjv[v].top, web[v].top);
        QVERIFY(web[1].bottom - web[1].top > 3 * (kjv[1].bottom - kjv[1].top));
        QVERIFY(kjv[2].top >= web[1].bottom);
    }

    void twoColumnsOfOneTranslationReadOnce()
    {
        w->setColumnCount(1);
        w->render();
        const int single = w->storeReads();
        const QStringList one = labels(w->shownVerses(1));
        w->setColumnCount(2);
        w->setColumnSource(2, 0);
        w->render();
        QCOMPARE(labels(w->shownVerses(2)), labels(w->shownVerses(1)));
        QCOMPARE(w->shownVerses(2).first().content, w->shownVerses(1).first().content);
        QCOMPARE(w->storeReads(), single);
        QVERIFY(!one.isEmpty());
        w->setColumnSource(2, 1);
        w->render();
        QVERIFY(w->storeReads() > single);
    }

    void currentVerseIsHighlightedInItsColumn()
    {
        w->setColumnCount(2);
        w->setColumnSource(2, 1);
        w->setCurrentPassage(at("MAT", 1, 2));
        w->render();
        const QColor select = settingsColour(m_settings, "clVsSelect");
        const QColor background = settingsColour(m_settings, "clBgTN");
        const TCellVsItem &hit = w->shownVerses(1)[1];
        const TCellVsItem &other = w->shownVerses(1)[0];
        const int x = w->columnBox(1).right() - 2;
        QCOMPARE(w->bitmap().pixelColor(x, (hit.top + hit.bottom) / 2), select);
        QCOMPARE(w->bitmap().pixelColor(x, (other.top + other.bottom) / 2), background);
        const TCellVsItem &second = w->shownVerses(2)[1];
        QCOMPARE(w->bitmap().pixelColor(w->columnBox(2).right() - 2, second.top + 2), background);
    }

    void bookTheTranslationLacksLeavesItsColumnEmpty()
    {
        w->setColumnCount(2);
        w->setColumnSource(2, 1);
        w->showPassage(at("MAR", 1, 1));
        w->render();
        QCOMPARE(labels(w->shownVerses(1)), QStringList{"MAR 1:1"});
        QVERIFY(w->shownVerses(2).isEmpty());
    }

    void scrolling_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reached");
        QTest::newRow("verse down over a chapter end") << "MAT 1:3"
                                                       << "down"
                                                       << "MAT 2:1";
        QTest::newRow("verse up over a chapter start") << "MAT 2:1"
                                                       << "up"
                                                       << "MAT 1:3";
        QTest::newRow("verse up inside a chapter") << "MAT 1:3"
                                                   << "up"
                                                   << "MAT 1:2";
        QTest::newRow("chapter down") << "MAT 1:2"
                                      << "shift-down"
                                      << "MAT 2:1";
        QTest::newRow("chapter up") << "MAT 2:2"
                                    << "shift-up"
                                    << "MAT 1:1";
        QTest::newRow("chapter down on the last chapter stays") << "MAR 1:1"
                                                                << "shift-down"
                                                                << "";
        QTest::newRow("page up three verses") << "MAT 2:2"
                                              << "page-up"
                                              << "MAT 1:2";
        QTest::newRow("page down to the last verse shown") << "MAT 1:1"
                                                           << "page-down"
                                                           << "MAR 1:1";
    }
    void scrolling()
    {
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, reached);
        const QStringList parts = start.split(QRegularExpression("[ :]"));
        w->showPassage(at(parts[0].toLatin1().constData(), parts[1].toInt(), parts[2].toInt()));
        w->render();
        QSignalSpy moved(w.get(), &TTrnNoteWin::startPassageChanged);
        QWidget *keys = w->findChild<QScrollBar *>(QStringLiteral("TrnKeyBar"));
        QVERIFY(keys);
        if (how == "down")
            QTest::keyClick(keys, Qt::Key_Down);
        else if (how == "up")
            QTest::keyClick(keys, Qt::Key_Up);
        else if (how == "shift-down")
            QTest::keyClick(keys, Qt::Key_Down, Qt::ShiftModifier);
        else if (how == "shift-up")
            QTest::keyClick(keys, Qt::Key_Up, Qt::ShiftModifier);
        else if (how == "page-up")
            QTest::keyClick(keys, Qt::Key_PageUp);
        else
            QTest::keyClick(keys, Qt::Key_PageDown);
        if (reached.isEmpty()) {
            QCOMPARE(moved.size(), 0);
            QCOMPARE(label(w->startPassage()), start);
            return;
        }
        QCOMPARE(moved.size(), 1);
        QCOMPARE(label(w->startPassage()), reached);
        QCOMPARE(label(moved.first().first().value<TPassageRef>()), reached);
    }

    // Dragging the thumb moves by its position in verses; it then goes back to the middle.
    void thumbDrag()
    {
        w->render();
        QScrollBar *bar = w->scrollBar();
        QCOMPARE(bar->minimum(), -50);
        QCOMPARE(bar->maximum(), 50);
        bar->setSliderDown(true);
        bar->setSliderPosition(3);
        bar->setSliderDown(false);
        QCOMPARE(label(w->startPassage()), QStringLiteral("MAT 2:1"));
        QCOMPARE(bar->value(), 0);
    }

    // Adding a column widens the dock by one column, so the others keep their width.
    void addingAColumnWidensTheDock()
    {
        QMainWindow main;
        main.setCentralWidget(new QWidget);
        auto *dock = new QDockWidget(&main);
        auto *panel = new TTrnNoteWin(m_slots, m_settings, dock);
        dock->setWidget(panel);
        main.addDockWidget(Qt::RightDockWidgetArea, dock);
        main.resize(1200, 600);
        main.show();
        main.resizeDocks({dock}, {300}, Qt::Horizontal);
        QTRY_VERIFY(panel->width() > 250);
        panel->render();
        const int before = panel->width();
        const int column = panel->columnWidth();
        panel->addAction()->trigger();
        QTRY_VERIFY(panel->width() > before + column / 2);
        panel->render();
        QVERIFY(qAbs(panel->columnWidth() - column) <= 4);
    }

    void clickMakesTheVerseCurrent()
    {
        w->render();
        QSignalSpy clicked(w.get(), &TTrnNoteWin::passageClicked);
        const TCellVsItem v = w->shownVerses(1)[2];
        const QPoint p(w->columnBox(1).left() + 10, (v.top + v.bottom) / 2);
        QCOMPARE(w->hitTest(p), qMakePair(1, 2));
        QCOMPARE(w->hitTest(QPoint(p.x(), w->paintArea()->height() - 1)).second, -1);
        QTest::mouseMove(w->paintArea(), p);
        QCOMPARE(w->paintArea()->toolTip(), QStringLiteral("KJV: Matthew   1:  3"));
        QTest::mouseClick(w->paintArea(), Qt::LeftButton, {}, p);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(label(clicked.first().first().value<TPassageRef>()), QStringLiteral("MAT 1:3"));
        QCOMPARE(label(w->currentPassage()), QStringLiteral("MAT 1:3"));
    }

    void sourceMenuChangesTheColumn()
    {
        w->render();
        QMenu *menu = w->SpTBXpmenuTranslation();
        QCOMPARE(menu->objectName(), QStringLiteral("SpTBXpmenuTranslation"));
        // the sources, then "Add note to this verse", which a label's menu does not show
        QCOMPARE(menu->actions().size(), 4);
        QTest::mouseClick(w->columnLabel(1), Qt::LeftButton);
        QVERIFY(menu->actions()[0]->isChecked());
        QVERIFY(!w->addNoteAction()->isVisible());
        menu->actions()[1]->trigger();
        menu->hide();
        QCOMPARE(w->columnSource(1), 1);
        w->render();
        QCOMPARE(w->columnLabel(1)->text(), QStringLiteral("  WEB"));
    }

    void stateRoundTrip()
    {
        w->setColumnCount(2);
        w->setColumnSource(1, 1);
        w->setColumnSource(2, 0);
        w->showPassage(at("MAT", 2, 1));
        TSettings s;
        w->saveState(s);
        QCOMPARE(s.dbNames[0][0], QStringLiteral("TWEB"));
        QCOMPARE(s.dbNames[0][1], QStringLiteral("TKJV"));
        TTrnNoteWin again(m_slots, m_settings);
        again.loadState(s);
        QCOMPARE(again.columnSource(1), 1);
        QCOMPARE(again.columnSource(2), 0);
        QCOMPARE(label(again.startPassage()), QStringLiteral("MAT 2:1"));
    }

    // The panel's columns through a main settings file on disk: as written now (kind letter
    // and name) and as older files hold them (the bare name).
    void columnSourcesThroughTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: the file the panel writes
        QTest::addColumn<QList<int>>("sources");
        QTest::newRow("written") << QByteArray() << QList<int>{2, 1, 0};
        QTest::newRow("old bare names") << QByteArray("[DBname1]\n1=WEB\n2=kjv\n3=Gone\n")
                                        << QList<int>{1, 2, 0}; // a bare name: its last source
        QTest::newRow("kind picks among equal names")
            << QByteArray("[DBname1]\n1=NKJV\n2=TKJV\n3=VKJV\n") << QList<int>{2, 0, 0};
    }
    void columnSourcesThroughTheSettingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, sources);
        QList<TrnSource> list = w->sources();
        TrnSource notes;
        notes.name = QStringLiteral("KJV");
        notes.kind = 'N';
        list << notes;
        w->setSources(list);
        const QString path = m_tmp.filePath(QStringLiteral("main.ini"));
        IniFile out(path);
        if (file.isEmpty()) {
            w->setColumnCount(3);
            for (int c = 1; c <= 3; ++c)
                w->setColumnSource(c, sources[c - 1]);
            TSettings s;
            w->saveState(s);
            s.WriteMain(out);
        } else {
            out.parse(file);
        }
        QVERIFY(out.save());
        IniFile in(path);
        QVERIFY(in.load());
        if (file.isEmpty())
            QCOMPARE(in.readString(QStringLiteral("DBname1"), QStringLiteral("1")),
                     QStringLiteral("NKJV"));
        const QRect desktop(0, 0, 1600, 900);
        TSettings read;
        read.ReadMain(in, desktop, desktop);
        TTrnNoteWin again(m_slots, m_settings);
        again.setSources(list);
        again.loadState(read);
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(again.columnSource(c), sources[c - 1]);
    }
};

QTEST_MAIN(TestTrnNoteWin)
#include "tst_trnnotewin.moc"
