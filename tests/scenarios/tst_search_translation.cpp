#include "searchscenario.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace zep;
using namespace zep::test;

// Searching a translation from the main window: a phrase of the KJV, its counts on the tool
// bar, the hits stepped through and the verse list on the clipboard.
class TstSearchTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kjvPhrase();
};

void TstSearchTranslation::kjvPhrase()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(u'\n')));
    SearchScenario u{s};
    u.openTranslation();
    QWidget *form = u.form();
    QVERIFY(form->isVisible());
    auto *translations = form->findChild<QListWidget *>(QStringLiteral("lbTranslations"));
    const QList<QListWidgetItem *> kjv =
        translations->findItems(QStringLiteral("KJV"), Qt::MatchExactly);
    QCOMPARE(kjv.size(), 1);
    translations->setCurrentItem(kjv.first());
    form->findChild<QComboBox *>(QStringLiteral("cbLogicMode"))->setCurrentIndex(2); // phrase
    auto *query = form->findChild<QLineEdit *>(QStringLiteral("edQuery"));
    QTest::keyClicks(query, QStringLiteral("son of man"));
    QTest::keyClick(query, Qt::Key_Return);
    QTRY_COMPARE(u.status(), QStringLiteral("197 found in 193 verses"));
    QCOMPARE(u.verseList()->count(), 193);

    // The main window goes to the first hit and follows ">>".
    QCOMPARE(u.verseList()->item(0)->text(), QStringLiteral("Num 23:19 "));
    QCOMPARE(s.passageLabel(), QStringLiteral("Numbers  NUM 23:19"));
    s.action(QStringLiteral("tb_SR_Forward"))->trigger();
    QCOMPARE(u.verseList()->item(1)->text(), QStringLiteral("Job 25:6 "));
    QCOMPARE(s.passageLabel(), QStringLiteral("Job  JOB 25:6"));
    QCOMPARE(u.item(), QStringLiteral("2"));

    // The verse list on the clipboard, titled with the counts and the translation.
    auto *copy = s.main().findChild<QAction *>(QStringLiteral("act_VerseListToClipboard"));
    QVERIFY(copy);
    copy->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("Search Results 193 verses - 197 found [KJV]"));
    QCOMPARE(lines.value(2), QStringLiteral("Num 23:19 "));
}

QTEST_MAIN(TstSearchTranslation)
#include "tst_search_translation.moc"
