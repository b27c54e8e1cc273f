#include "scenariosession.h"

using namespace zep;
using namespace zep::test;

// A translation file cut short (a copy that stopped half-way): the next start names the damaged
// file instead of showing other words in the translations panel, and the program still starts.
class TstDataSafetyDamagedTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startNamesTheDamagedFile();
};

void TstDataSafetyDamagedTranslation::startNamesTheDamagedFile()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    QVERIFY(!s.messages.texts().join(QLatin1Char('\n')).contains(QStringLiteral("damaged")));
    s.stop();
    QFile wi1(s.programDir + QStringLiteral("/KJV.t/KJV.WI1"));
    QVERIFY(wi1.exists());
    QVERIFY(wi1.resize(wi1.size() / 2));
    s.messages.messages.clear();
    s.start();
    QVERIFY(s.ok());
    const QStringList damaged = s.messages.texts().filter(QStringLiteral("is damaged"));
    QCOMPARE(damaged.size(), 1);
    QVERIFY2(damaged.first().contains(QStringLiteral("/KJV.t/KJV.")) &&
                 damaged.first().contains(QStringLiteral("KJV.WI1")),
             qPrintable(damaged.first()));
}

QTEST_MAIN(TstDataSafetyDamagedTranslation)
#include "tst_datasafety_damagedtranslation.moc"
