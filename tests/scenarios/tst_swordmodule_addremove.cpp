#include "scenariosession.h"

#include "app/translationslots.h"
#include "databuild/swordsource.h"
#include "mainwin/frmswordmodules.h"
#include "notes/ui/trnnotewin.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace zep;
using namespace zep::test;

namespace {

bool panelLists(TFrmZEPMain &main, const QString &name)
{
    auto *panel = main.findChild<TTrnNoteWin *>(QStringLiteral("TrnNoteWin"));
    if (!panel)
        return false;
    for (const TrnSource &s : panel->sources())
        if (s.name == name)
            return true;
    return false;
}

} // namespace

class TestSwordModuleAddRemove : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The user adds an installed module from File > Add Bible Module..., finds it among the
    // translations, declines its removal once and then removes it.
    void addThenRemove()
    {
        const QStringList modules = swordBibleModules();
        if (modules.isEmpty())
            QSKIP("no SWORD Bible module is installed");
        // the KJV module's name differs from the shipped KJV.t, so nothing shipped is touched
        const QString module = modules.contains(QStringLiteral("engKJV2006eb"))
                                   ? QStringLiteral("engKJV2006eb")
                                   : modules.first();
        ScenarioSession s;
        QVERIFY(s.ok());
        const QString dir = QDir(s.programDir).filePath(module + QStringLiteral(".t"));
        QDir(dir).removeRecursively();
        s.main().reloadTranslations();
        QVERIFY(!panelLists(s.main(), module));

        QAction *open = s.action(QStringLiteral("act_AddBibleModule"));
        QVERIFY(open);
        open->trigger();
        auto *form = s.main().findChild<TFrmSwordModules *>(QStringLiteral("FrmSwordModules"));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        auto *list = form->findChild<QTreeWidget *>(QStringLiteral("ModuleList"));
        const auto items = list->findItems(module, Qt::MatchExactly, 0);
        QCOMPARE(items.size(), 1);
        QVERIFY(!items.first()->text(1).isEmpty()); // description
        QVERIFY(!items.first()->text(2).isEmpty()); // language
        list->setCurrentItem(items.first());

        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("btnAddModule")),
                          Qt::LeftButton);
        QVERIFY(form->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!form->busy(), 120000);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
                 module + QStringLiteral(" was added as a translation."));
        QVERIFY(QFileInfo(dir).isDir());
        const int slot = s.main().translationSlots().slotOf(module);
        QVERIFY(slot > 0);
        QVERIFY(s.main().translationSlots().isOpen(slot));
        QVERIFY(panelLists(s.main(), module));
        QVERIFY(panelLists(s.main(), QStringLiteral("KJV")));

        auto *translations = form->findChild<QListWidget *>(QStringLiteral("TranslationList"));
        const auto shown = translations->findItems(module, Qt::MatchExactly);
        QCOMPARE(shown.size(), 1);
        translations->setCurrentItem(shown.first());
        auto *remove = form->findChild<QPushButton *>(QStringLiteral("btnRemoveTranslation"));
        s.messages.answers = {MessageAnswer::No};
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY(panelLists(s.main(), module));

        translations->setCurrentItem(translations->findItems(module, Qt::MatchExactly).first());
        s.messages.answers = {MessageAnswer::Yes};
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(dir));
        QCOMPARE(s.main().translationSlots().slotOf(module), 0);
        QVERIFY(!panelLists(s.main(), module));
        QVERIFY(panelLists(s.main(), QStringLiteral("KJV")));
        QVERIFY(translations->findItems(module, Qt::MatchExactly).isEmpty());
    }

    void onlyPlainNamesAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("module") << QStringLiteral("engKJV2006eb") << true;
        QTest::newRow("dashes") << QStringLiteral("my_text-2") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("slash") << QStringLiteral("../KJV") << false;
        QTest::newRow("dot") << QStringLiteral("a.b") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc") << false;
    }
    void onlyPlainNamesAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(TFrmSwordModules::isPlainTranslationName(name), plain);
    }
};

QTEST_MAIN(TestSwordModuleAddRemove)
#include "tst_swordmodule_addremove.moc"
