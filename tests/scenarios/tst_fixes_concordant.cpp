#include "interlinearscenario.h"
#include "scenariosession.h"

#include "concordant/ui/cview.h"
#include "display/ui/frminfo2.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QTableView>

using namespace zep;
using namespace zep::test;

// The concordant view of a word: its main text as the interlinear shows it, and the parsing
// pop-up over its parsing column.
class TstFixesConcordant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainTextShowsItsDisplayForm();
    void parsingPopupOverTheParsingColumn();
};

namespace {

// The view's dock opened and the Strong number typed into its box.
TCView *concordantOf(ScenarioSession &s, const QString &strong)
{
    s.main().resize(1400, 1000);
    s.main().show();
    auto *dock = s.main().findChild<QDockWidget *>(QStringLiteral("DPanel_CV"));
    if (!dock)
        return nullptr;
    if (dock->isHidden())
        dock->toggleViewAction()->trigger();
    if (!s.main().panelState(PanelCV).maximized)
        s.main().panelMaximizeOrRestore(PanelCV);
    auto *cv = s.main().findChild<TCView *>(QStringLiteral("CView"));
    if (!cv)
        return nullptr;
    QLineEdit *box = cv->strongEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, strong);
    QTest::keyClick(box, Qt::Key_Return);
    return cv->model()->rowCount() > 0 ? cv : nullptr;
}

QStringList headers(const TCView *cv)
{
    QStringList out;
    for (int c = 0; c < cv->model()->columnCount(); ++c)
        out << cv->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// The words the grid's painter draws in one cell, read back from a PDF of that cell alone.
QString drawnWords(TCView *cv, const QModelIndex &cell, const QString &pdfPath)
{
    QTableView *grid = cv->grid();
    {
        QPdfWriter pdf(pdfPath);
        pdf.setResolution(96);
        QPainter p(&pdf);
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.rect = QRect(QPoint(), grid->visualRect(cell).size());
        grid->itemDelegateForIndex(cell)->paint(&p, option, cell);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        return {};
    return QString::fromUtf8(text.readAllStandardOutput())
        .normalized(QString::NormalizationForm_C)
        .trimmed();
}

// The first row whose cell in `column` holds `stored`.
QModelIndex cellHolding(const TCView *cv, int column, const QString &stored)
{
    for (int r = 0; r < cv->model()->rowCount(); ++r) {
        const QModelIndex i = cv->model()->index(r, column);
        if (i.data(Qt::DisplayRole).toString() == stored)
            return i;
    }
    return {};
}

} // namespace

void TstFixesConcordant::mainTextShowsItsDisplayForm()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TCView *cv = concordantOf(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    const int main = int(headers(cv).indexOf(QStringLiteral("SBLGNT")));
    QVERIFY2(main >= 0, qPrintable(headers(cv).join(u'|')));
    // Stored without final sigma, drawn with it, as the interlinear draws the same word.
    const QModelIndex logos = cellHolding(cv, main, QStringLiteral("λογοσ"));
    QVERIFY(logos.isValid());
    QCOMPARE(drawnWords(cv, logos, s.tmp.filePath(QStringLiteral("cv.pdf"))),
             QStringLiteral("λογος"));
}

void TstFixesConcordant::parsingPopupOverTheParsingColumn()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TCView *cv = concordantOf(s, QStringLiteral("G3056"));
    QVERIFY(cv);
    TFrmInfo2 &popup = *s.main().parsingPopup();
    popup.hoverTimer->stop();
    QVERIFY(popup.parsingSlot() > 0);
    QTableView *grid = cv->grid();
    QWidget *surface = grid->viewport();
    const int main = int(headers(cv).indexOf(QStringLiteral("SBLGNT")));
    QVERIFY2(main >= 0, qPrintable(headers(cv).join(u'|')));

    // The user adds the parsing column from the header's menu of the first empty column.
    const int parsing = cv->model()->columnCount();
    QMenu *menu = cv->columnMenu(parsing);
    QVERIFY(menu);
    QList<QAction *> rows;
    for (QAction *a : menu->actions())
        if (a->isCheckable())
            rows << a;
    QVERIFY(popup.parsingSlot() < rows.size());
    rows[popup.parsingSlot()]->trigger();
    QCOMPARE(cv->model()->columnCount(), parsing + 1);

    // On the parsing cell of a word row the code is spelled out; on its main-text cell
    // nothing shows.
    for (int r = 0; r < cv->model()->rowCount(); ++r) {
        const QModelIndex code = cv->model()->index(r, parsing);
        if (!code.data(Qt::DisplayRole).toString().startsWith(QLatin1Char('N')))
            continue;
        grid->scrollTo(code);
        const QStringList lines = restOn(popup, surface, grid->visualRect(code).center());
        QVERIFY2(popup.isVisible(), qPrintable(code.data(Qt::DisplayRole).toString()));
        QVERIFY2(lines.join(u' ').contains(QStringLiteral("Noun")), qPrintable(lines.join(u'|')));
        // below the cell, as beside a word of the interlinear
        const QRect cell(surface->mapToGlobal(grid->visualRect(code).topLeft()),
                         grid->visualRect(code).size());
        QVERIFY2(popup.y() >= cell.bottom() || popup.y() + popup.height() <= cell.top(),
                 qPrintable(QStringLiteral("%1 %2").arg(popup.y()).arg(cell.bottom())));

        grid->scrollTo(cv->model()->index(r, main));
        restOn(popup, surface, grid->visualRect(cv->model()->index(r, main)).center());
        QVERIFY(!popup.isVisible());
        return;
    }
    QFAIL("no noun row");
}

QTEST_MAIN(TstFixesConcordant)
#include "tst_fixes_concordant.moc"
