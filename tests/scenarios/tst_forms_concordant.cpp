#include "scenariosession.h"

#include "concordant/ui/cview.h"
#include "concordant/ui/frmcvfindreplace.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"
#include "tools/ui/frmlogview.h"
#include "tools/ui/redit.h"

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

// The concordant view as a user reaches it in the main window's panel.
class TstFormsConcordant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRenderingOfLogosWithItsCounts();
    void scanStopsAndDoubleClickGoesToThePlace();
    void replacedRenderingReachesTheEditLog();
    void chosenColumnSurvivesARestart();

private:
    static TCView *openOnStrong(ScenarioSession &s, const QString &strong);
    static int rowWithText(TCView *cv, int column, const QString &text);
};

TCView *TstFormsConcordant::openOnStrong(ScenarioSession &s, const QString &strong)
{
    s.main().show();
    auto *dock = s.main().findChild<QDockWidget *>(QStringLiteral("DPanel_CV"));
    if (!dock)
        return nullptr;
    if (dock->isHidden())
        dock->toggleViewAction()->trigger();
    auto *cv = s.main().findChild<TCView *>(QStringLiteral("CView"));
    if (!cv)
        return nullptr;
    QLineEdit *edit = cv->strongEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, strong);
    QTest::keyClick(edit, Qt::Key_Return);
    return cv;
}

int TstFormsConcordant::rowWithText(TCView *cv, int column, const QString &text)
{
    for (int r = 0; r < cv->model()->rowCount(); ++r)
        if (cv->model()->data(cv->model()->index(r, column), Qt::DisplayRole).toString() == text)
            return r;
    return -1;
}

void TstFormsConcordant::everyRenderingOfLogosWithItsCounts()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TCView *cv = openOnStrong(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    // The shipped columns: the main text, the English, the Strong number and the lemma, named
    // as the interlinear names them.
    const QStringList headers{QStringLiteral("SBLGNT"), QStringLiteral("English (KJV)"),
                              QStringLiteral("Strong's number"), QStringLiteral("Lemma")};
    for (int c = 0; c < headers.size(); ++c)
        QCOMPARE(cv->model()->headerData(c + 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 headers[c]);
    // Each name is readable over its column, however narrow the cells.
    for (int c = 1; c <= headers.size(); ++c)
        QVERIFY2(cv->grid()->columnWidth(c) >= cv->grid()->horizontalHeader()->sectionSizeHint(c),
                 qPrintable(headers[c - 1]));
    QCOMPARE(cv->hitsLabel()->text(), QStringLiteral("330"));
    QVERIFY(cv->groupsLabel()->text().toInt() > 1);
    // Every data row is λόγος in the lemma column, and the counts add up to the hits.
    int sum = 0;
    for (int r = 0; r < cv->model()->rowCount(); ++r) {
        const QString count =
            cv->model()->data(cv->model()->index(r, 0), Qt::DisplayRole).toString();
        if (count.isEmpty())
            continue;
        sum += count.toInt();
        QCOMPARE(cv->model()->data(cv->model()->index(r, 4), Qt::DisplayRole).toString(),
                 QStringLiteral("λόγος"));
    }
    QCOMPARE(sum, 330);

    // Export › Concordant View as .PNG image ends with a whole row.
    s.main().resize(1000, 700);
    const QImage png = s.main().concordantImage();
    QTableView *grid = cv->grid();
    const int inside = png.height() - 1 - grid->viewport()->y();
    const int lastRow = grid->rowAt(inside - 1);
    QVERIFY(lastRow >= 0);
    QCOMPARE(grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow), inside);
}

void TstFormsConcordant::scanStopsAndDoubleClickGoesToThePlace()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TCView *cv = openOnStrong(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    // Enter shows one number; it does not start stepping.
    QTest::qWait(700);
    QCOMPARE(cv->strongEdit()->text(), QStringLiteral("G3056"));
    // "Scan" steps and shows how to stop; pressing it again stops, and so does Enter.
    QToolButton *scan = cv->scanButton();
    QTest::mouseClick(scan, Qt::LeftButton);
    QCOMPARE(scan->text(), QStringLiteral("Stop"));
    QTRY_VERIFY(cv->strongEdit()->text() != QStringLiteral("G3056"));
    QTest::mouseClick(scan, Qt::LeftButton);
    QCOMPARE(scan->text(), QStringLiteral("Scan"));
    const QString stopped = cv->strongEdit()->text();
    QTest::qWait(700);
    QCOMPARE(cv->strongEdit()->text(), stopped);
    QTest::mouseClick(scan, Qt::LeftButton);
    QTest::keyClick(cv->strongEdit(), Qt::Key_Return);
    QVERIFY(!scan->isChecked());

    // A double click on a row shows the passage of that row's first occurrence.
    cv = openOnStrong(s, QStringLiteral("G3056"));
    const int row = rowWithText(cv, 1, QStringLiteral("λογοσ"));
    QVERIFY(row >= 0);
    QTableView *grid = cv->grid();
    const QRect r = grid->visualRect(cv->model()->index(row, 1));
    QSignalSpy placed(cv, &TCView::placeRequested);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(placed.count(), 1);
    const qint32 first = cv->data().items().at(cv->data().displayRows().at(row).item).FirstPos;
    TintLin &il = *s.app->IntLin;
    const TPassageRef p = PassageAt(il.Calcpos(), il, first);
    QVERIFY(s.passageLabel().endsWith(QStringLiteral(" %1:%2").arg(p.Chapter).arg(p.Verse)));
    QCOMPARE(QString::fromUtf8(il.CellText(0, first)).isEmpty(), false);
}

void TstFormsConcordant::replacedRenderingReachesTheEditLog()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TCView *cv = openOnStrong(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    const int row = rowWithText(cv, 2, QStringLiteral("word"));
    QVERIFY(row >= 0);
    const int count = cv->model()->data(cv->model()->index(row, 0), Qt::DisplayRole).toInt();

    // Find & Replace mode from the cell's menu, the cell current, "Replace" with a new text.
    QTableView *grid = cv->grid();
    grid->setCurrentIndex(cv->model()->index(row, 2));
    const QList<QAction *> items = cv->cellMenu()->actions();
    auto fr = std::find_if(items.begin(), items.end(), [](QAction *a) {
        return a->text() == QStringLiteral("Find && Replace");
    });
    QVERIFY(fr != items.end());
    (*fr)->trigger();
    TfrmCVfindReplace *form = cv->findReplaceForm();
    QVERIFY(form->isVisible());
    QVERIFY(form->styleBar()->isVisible());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(cv->model()->index(row, 2)).center());
    QLineEdit *source = form->replaceEdit()->sourceBox();
    source->setFocus();
    QTest::keyClicks(source, QStringLiteral("<b>Word</b>"));
    QTest::mouseClick(form->button(CVOperation::Replace), Qt::LeftButton);

    // The refilled view shows the new rendering with the old count.
    const int changed = rowWithText(cv, 2, QStringLiteral("Word"));
    QVERIFY(changed >= 0);
    QCOMPARE(cv->model()->data(cv->model()->index(changed, 0), Qt::DisplayRole).toInt(), count);

    // Extra › Log View opens on TL_KJV, the one row with a log, and lists the change.
    s.action(QStringLiteral("act_LogView"))->trigger();
    TfrmLogView *log = s.main().logView();
    QVERIFY(log && log->isVisible());
    QCOMPARE(log->comboBox()->currentText(), QStringLiteral("TL_KJV"));
    QVERIFY(log->grid()->rowCount() > 1);
    bool found = false;
    for (int r = 0; r < log->grid()->rowCount() - 1; ++r)
        found |= log->item(r).newText == QStringLiteral("<b>Word</b>");
    QVERIFY(found);
    // Esc closes the find and replace form and ends the mode.
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(!cv->findReplaceMode());
}

// A column chosen in the header's menu is there again after the program restarts.
void TstFormsConcordant::chosenColumnSurvivesARestart()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TCView *cv = openOnStrong(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    const int slot = cv->model()->columnCount(); // the empty slot after the shown columns
    QMenu *menu = cv->columnMenu(slot);
    QVERIFY(menu);
    QStringList shown;
    for (int c = 1; c < slot; ++c)
        shown << cv->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QAction *choice = nullptr;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->isCheckable() && !shown.contains(a->text()))
            choice = choice ? choice : a;
    QVERIFY(choice);
    const QString caption = choice->text();
    choice->trigger();
    QCOMPARE(cv->model()->headerData(slot, Qt::Horizontal, Qt::DisplayRole).toString(), caption);

    s.restart();
    QVERIFY(s.ok());
    cv = openOnStrong(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    QCOMPARE(cv->model()->headerData(slot, Qt::Horizontal, Qt::DisplayRole).toString(), caption);
    for (int c = 1; c < slot; ++c)
        QCOMPARE(cv->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                 shown[c - 1]);
}

QTEST_MAIN(TstFormsConcordant)
#include "tst_forms_concordant.moc"
