#include "scenariosession.h"

#include <QDockWidget>

using namespace zep;
using namespace zep::test;

// A new user's first start on the default data, and the same place after a restart.
class TstFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheDefaultDataAndComesBack();
};

void TstFirstStart::startsOnTheDefaultDataAndComesBack()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 1:1"));
    QVERIFY(s.main().findChild<QDockWidget *>(QStringLiteral("DPanel_Int")));

    s.restart();
    QVERIFY(s.ok());
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 1:1"));
}

QTEST_MAIN(TstFirstStart)
#include "tst_firststart.moc"
