#include "scenariosession.h"

#include "navigation/ui/frmselpas.h"

#include <QLineEdit>

using namespace zep;
using namespace zep::test;

// Passages typed into the selector's typing box: a book name with a leading number is
// understood; a chapter or verse the book does not have is refused with a message, and the
// window stays where it was.
class TstDataSafetyTypedPassage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typedPassages_data();
    void typedPassages();

private:
    std::unique_ptr<ScenarioSession> m_session;
};

void TstDataSafetyTypedPassage::initTestCase()
{
    m_session = std::make_unique<ScenarioSession>();
    QVERIFY2(m_session->ok(), qPrintable(m_session->messages.texts().join(QLatin1Char('\n'))));
}

void TstDataSafetyTypedPassage::typedPassages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: refused, the window stays where it was
    QTest::newRow("name with a leading number") << "1 John 3:16"
                                                << "1 John  1JN 3:16";
    QTest::newRow("abbreviation with a number") << "1John 3:16"
                                                << "1 John  1JN 3:16";
    QTest::newRow("number, point, name") << "2.Peter 1:5"
                                         << "2 Peter  2PE 1:5";
    QTest::newRow("plain name") << "mark 5 3"
                                << "Mark  MRK 5:3";
    QTest::newRow("chapter past the book") << "REV 99:99"
                                           << "";
    QTest::newRow("verse past the chapter") << "REV 1:99"
                                            << "";
    QTest::newRow("unknown book") << "Xyz 1:1"
                                  << "";
}

void TstDataSafetyTypedPassage::typedPassages()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScenarioSession &s = *m_session;
    const QString start = s.passageLabel();
    auto *selector = s.main().findChild<TFrmSelPas *>();
    QVERIFY(selector);
    QVERIFY(selector->act_NT);
    selector->act_NT->trigger();
    QTRY_VERIFY(selector->isVisible());
    s.messages.messages.clear();
    selector->passageEdit->clear();
    QTest::keyClicks(selector->passageEdit, typed);
    QTest::keyClick(selector->passageEdit, Qt::Key_Return);
    if (shown.isEmpty()) {
        QCOMPARE(s.messages.texts(), QStringList{QLatin1Char('\'') + typed +
                                                 QStringLiteral("' is not a valid passage.")});
        QCOMPARE(s.passageLabel(), start);
        QVERIFY(selector->isVisible());
        QTest::keyClick(selector->passageEdit, Qt::Key_Escape);
    } else {
        QVERIFY2(s.messages.texts().isEmpty(), qPrintable(s.messages.texts().join('\n')));
        QCOMPARE(s.passageLabel(), shown);
    }
}

QTEST_MAIN(TstDataSafetyTypedPassage)
#include "tst_datasafety_typedpassage.moc"
