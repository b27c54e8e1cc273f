#include "scenariosession.h"

#include "app/settings.h"
#include "display/ui/intlinwin.h"
#include "navigation/frmselpas.h"
#include "notes/ui/trnnotewin.h"
#include "textdb/intlin.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>

using namespace zep;
using namespace zep::test;

namespace {

struct Want
{
    QString name; // the book's name as the panels show it
    int chapter;
    int verse;
};

TFrmSelPas *selector(ScenarioSession &s)
{
    return s.main().findChild<TFrmSelPas *>(QStringLiteral("TFrmSelPas"));
}

// Opens the selector for a testament and types the passage, then Enter, as a user does.
void typePassage(ScenarioSession &s, const char *menu, const QString &typed)
{
    s.action(QLatin1String(menu))->trigger();
    TFrmSelPas *sel = selector(s);
    QVERIFY(sel && sel->isVisible());
    QTest::keyClick(sel->ListBox1, Qt::Key_Tab); // leaves the list alone
    sel->Edit1->setFocus();
    QTest::keyClick(sel->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sel->Edit1, typed);
    QTest::keyClick(sel->Edit1, Qt::Key_Return);
}

QString interlinearLabel(ScenarioSession &s)
{
    return s.main().intLinWin()->findChild<QLabel *>(QStringLiteral("PassageLabel"))->text();
}

bool rightToLeft(ScenarioSession &s)
{
    return s.app->Settings->active.lineOptions.right2left;
}

} // namespace

class TstNavigationWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFollowsTheBook();
};

// Going to a book of the other testament loads that testament's text and preset, and back.
void TstNavigationWalk::textFollowsTheBook()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    const QString greek = s.app->IntLin->MainTextName;
    const int greekSlots = s.app->IntLin->Wl.count;
    QVERIFY(!rightToLeft(s));

    // With the Greek loaded, the OT menu lists the Old Testament books.
    s.action(QStringLiteral("act_OT"))->trigger();
    QCOMPARE(selector(s)->ListBox1->count(), 39);
    selector(s)->hide();

    typePassage(s, "act_OT", QStringLiteral("Gen 1:1"));
    QCOMPARE(s.passageLabel(), QStringLiteral("Genesis  GEN 1:1"));
    QCOMPARE(interlinearLabel(s), QStringLiteral("Genesis 1:1 "));
    QVERIFY(s.app->IntLin->MainTextName != greek);
    QCOMPARE(s.app->Settings->active.presetName, QStringLiteral("OT"));
    QVERIFY(rightToLeft(s));

    typePassage(s, "act_NT", QStringLiteral("mat 5 3"));
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 5:3"));
    QCOMPARE(interlinearLabel(s), QStringLiteral("Matthew 5:3 "));
    QCOMPARE(s.app->IntLin->MainTextName, greek);
    QCOMPARE(int(s.app->IntLin->Wl.count), greekSlots);
    QVERIFY(!rightToLeft(s));
    QVERIFY(!s.action(QStringLiteral("act_RightToLeft"))->isChecked());
}

QTEST_MAIN(TstNavigationWalk)
#include "tst_navigation_walk.moc"
