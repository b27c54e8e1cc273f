#include "searchscenario.h"

#include "display/ui/intlinwin.h"

#include <QToolButton>

using namespace zep;
using namespace zep::test;

// Searching the interlinear from the main window: the search form's rows, typed words found as
// the screen shows them, the counts on the tool bar and the main window following the hits.
class TstSearchInterlinear : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strongNumberStepsThroughItsHits();
    void lemmaTypedAsShown();
    void hebrewTypedInReadingOrder();
    void presetSwitchLaysOutTheRowsAgain();
};

void TstSearchInterlinear::strongNumberStepsThroughItsHits()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(u'\n')));
    SearchScenario u{s};
    u.openInterlinear();
    QVERIFY(u.form()->isVisible());
    // Every loaded line has its row, named as the interlinear names it, the main text first.
    const QStringList rows = u.rowNames();
    QCOMPARE(rows.value(0), QStringLiteral("SBLGNT"));
    for (const char *name : {"Greek as written", "English (KJV)", "Strong's number", "Lemma",
                             "Parsing", "Transliteration"})
        QVERIFY2(rows.contains(QLatin1String(name)), qPrintable(rows.join(u',')));
    // All of them in sight, none behind the scroll bar.
    QTableWidget *g = u.grid();
    const QRect last = g->visualItemRect(g->item(g->rowCount() - 1, 0));
    QVERIFY2(
        g->viewport()->rect().contains(last),
        qPrintable(QStringLiteral("%1 in %2").arg(last.bottom()).arg(g->viewport()->height())));

    // The alphabet bar offers the main text's letters as they are drawn.
    auto *alpha = u.form()->findChild<QToolButton *>(QStringLiteral("btnLetter1"));
    QVERIFY(alpha);
    QCOMPARE(alpha->text(), QStringLiteral("α"));
    QVERIFY(
        u.typeInCell(u.row(QStringLiteral("Strong's number")), 1, QStringLiteral("G26"), false));
    if (qEnvironmentVariableIsSet("ZEP_SHOTS"))
        u.form()->grab().save(QStringLiteral("/tmp/search_form.png"));
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Strong's number")), 1, QStringLiteral("G26")));
    QTRY_COMPARE(u.status(), QStringLiteral("116 found in 106 verses"));
    QVERIFY(!u.form()->isVisible());
    if (qEnvironmentVariableIsSet("ZEP_SHOTS")) {
        s.main().resize(1200, 800);
        QTest::qWait(100);
        s.main().grab().save(QStringLiteral("/tmp/search_main.png"));
    }
    QCOMPARE(u.verseList()->count(), 106);
    // A verse with two hits is one row with its count.
    QVERIFY(!u.verseList()->findItems(QStringLiteral("*2"), Qt::MatchEndsWith).isEmpty());

    // The main window stands on the first hit and marks its words; ">>" goes on.
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 24:12"));
    QCOMPARE(u.item(), QStringLiteral("1"));
    TIntLinWin *win = s.main().intLinWin();
    QVERIFY(win && win->searchHit);
    QAction *forward = s.action(QStringLiteral("tb_SR_Forward"));
    QAction *back = s.action(QStringLiteral("tb_SR_Back"));
    QVERIFY(forward->isVisible() && forward->isEnabled());
    QVERIFY(!back->isEnabled());
    const QString first = s.passageLabel();
    forward->trigger();
    QVERIFY(s.passageLabel() != first);
    QCOMPARE(s.passageLabel(), QStringLiteral("Luke  LUK 11:42"));
    QVERIFY(back->isEnabled());
    back->trigger();
    QCOMPARE(s.passageLabel(), first);
}

void TstSearchInterlinear::lemmaTypedAsShown()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    SearchScenario u{s};
    u.openInterlinear();
    // Typed precomposed, as the screen shows the lemma.
    const QString logos = QStringLiteral("λόγος").normalized(QString::NormalizationForm_C);
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Lemma")), 1, logos));
    QTRY_COMPARE(u.status(), QStringLiteral("330 found in 318 verses"));

    // Without its accent, and with a final sigma in the main text's row: the shipped preset
    // ignores accents.
    auto *ignore = u.form()->findChild<QCheckBox *>(QStringLiteral("cbIgnoreAccents"));
    QVERIFY(ignore && ignore->isChecked());
    u.openInterlinear();
    QTableWidget *g = u.grid();
    g->item(u.row(QStringLiteral("Lemma")), 1)->setText(QString());
    QVERIFY(u.typeInCell(0, 1, QStringLiteral("λογος")));
    QTRY_COMPARE(u.status(), QStringLiteral("68 found in 65 verses"));

    // Off, a word typed without its accents is not the lemma.
    u.openInterlinear();
    ignore->setChecked(false);
    g->item(0, 1)->setText(QString());
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Lemma")), 1, QStringLiteral("αγαπη")));
    QTRY_COMPARE(u.status(), QStringLiteral("0 found in 0 verses"));
    // On again, the same typing finds the lemma as written: ἀγάπη, Strong G26.
    u.openInterlinear();
    ignore->setChecked(true);
    g->setCurrentCell(u.row(QStringLiteral("Lemma")), 1);
    QTest::keyClick(g, Qt::Key_Return);
    QTRY_COMPARE(u.status(), QStringLiteral("116 found in 106 verses"));

    // The option is the preset's: it comes back after a restart.
    s.restart();
    QVERIFY(s.ok());
    SearchScenario again{s};
    again.openInterlinear();
    auto *box = again.form()->findChild<QCheckBox *>(QStringLiteral("cbIgnoreAccents"));
    QVERIFY(box && box->isChecked());
}

void TstSearchInterlinear::hebrewTypedInReadingOrder()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    SearchScenario u{s};
    QVERIFY(u.applyPreset(QStringLiteral("OT")));
    u.openInterlinear();
    QCOMPARE(u.rowNames().value(0), QStringLiteral("WLC"));
    // Typed from the first letter on, as it is read.
    const QString elohim = QStringLiteral("אֱלֹהִים");
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Lemma")), 1, elohim, false));
    // The row's alphabet is its own script.
    auto *alpha = u.form()->findChild<QToolButton *>(QStringLiteral("btnLetter1"));
    QVERIFY(alpha);
    QCOMPARE(alpha->text(), QStringLiteral("א"));
    if (qEnvironmentVariableIsSet("ZEP_SHOTS"))
        u.form()->grab().save(QStringLiteral("/tmp/search_form_ot.png"));
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Lemma")), 1, elohim));
    QTRY_VERIFY(u.status().endsWith(QStringLiteral(" verses")));
    QCOMPARE(u.status(), QStringLiteral("2598 found in 2245 verses"));
    QCOMPARE(s.passageLabel(), QStringLiteral("Genesis  GEN 1:1"));
    // The right-to-left row is edited right to left.
    QTableWidget *g = u.grid();
    QCOMPARE(g->item(u.row(QStringLiteral("Lemma")), 1)->text(), elohim);

    // Without points, in the main text's row: every pointing of the word.
    auto *points = u.form()->findChild<QCheckBox *>(QStringLiteral("cbIgnorePoints"));
    QVERIFY(points && points->isChecked() && !points->isHidden());
    u.openInterlinear();
    g->item(u.row(QStringLiteral("Lemma")), 1)->setText(QString());
    QVERIFY(u.typeInCell(0, 1, QStringLiteral("*אלהים")));
    QTRY_COMPARE(u.status(), QStringLiteral("1177 found in 1082 verses"));
}

void TstSearchInterlinear::presetSwitchLaysOutTheRowsAgain()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    SearchScenario u{s};
    u.openInterlinear();
    QVERIFY(u.typeInCell(u.row(QStringLiteral("Strong's number")), 1, QStringLiteral("G26")));
    QTRY_COMPARE(u.status(), QStringLiteral("116 found in 106 verses"));

    // Another main text: its rows, and the hits of the one before are gone.
    QVERIFY(u.applyPreset(QStringLiteral("OT")));
    QCOMPARE(u.rowNames().value(0), QStringLiteral("WLC"));
    QVERIFY(u.rowNames().contains(QStringLiteral("Hebrew as written")));
    QCOMPARE(u.status(), QString());
    QCOMPARE(u.verseList()->count(), 1);
    QVERIFY(u.verseList()->item(0)->text().isEmpty());
    QVERIFY(!s.main().intLinWin()->searchHit);
    // The Strong number typed before stays in its row.
    QCOMPARE(u.grid()->item(u.row(QStringLiteral("Strong's number")), 1)->text(),
             QStringLiteral("G26"));
    // "switch" goes back to the New Testament.
    auto *sw = u.form()->findChild<QPushButton *>(QStringLiteral("btnSwitch"));
    u.openInterlinear();
    QVERIFY(sw && !sw->isHidden());
    QCOMPARE(sw->text(), QStringLiteral("switch to NT"));
    sw->click();
    QCOMPARE(u.rowNames().value(0), QStringLiteral("SBLGNT"));
}

QTEST_MAIN(TstSearchInterlinear)
#include "tst_search_interlinear.moc"
