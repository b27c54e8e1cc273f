#include "scenariosession.h"

#include "concordant/ui/cview.h"
#include "concordant/ui/frmcvfindreplace.h"
#include "tools/ui/redit.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace zep;
using namespace zep::test;

// The concordant view's find box takes a word typed as the screen shows it.
class TstTextpathConcordant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedWordIsFoundInItsColumn_data();
    void typedWordIsFoundInItsColumn();
};

namespace {

// One key event per character, as a keyboard layout of the text's script sends them.
void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

int columnNamed(const TCView *cv, const QString &name)
{
    for (int c = 1; c < cv->model()->columnCount(); ++c)
        if (cv->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == name)
            return c;
    return -1;
}

} // namespace

void TstTextpathConcordant::typedWordIsFoundInItsColumn_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("strong");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the marked cells show
    const QString logos = QStringLiteral("λόγος");
    const QString elohim = QStringLiteral("אֱלֹהִים");
    // The lemma row is stored decomposed, the main text without a final sigma.
    QTest::newRow("greek-nfc") << QString() << "G3056"
                               << "Lemma" << logos << logos;
    QTest::newRow("greek-nfd") << QString() << "G3056"
                               << "Lemma" << logos.normalized(QString::NormalizationForm_D)
                               << logos;
    QTest::newRow("greek-final-sigma")
        << QString() << "G3056"
        << "SBLGNT" << QStringLiteral("λογος") << QStringLiteral("λογοσ");
    QTest::newRow("hebrew-reading-order") << "OT"
                                          << "H430"
                                          << "Lemma" << elohim << elohim;
}

void TstTextpathConcordant::typedWordIsFoundInItsColumn()
{
    QFETCH(QString, preset);
    QFETCH(QString, strong);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    if (!preset.isEmpty()) {
        QAction *a = s.action(QStringLiteral("miPreset_") + preset);
        QVERIFY(a);
        a->trigger();
    }
    auto *dock = s.main().findChild<QDockWidget *>(QStringLiteral("DPanel_CV"));
    QVERIFY(dock);
    if (dock->isHidden())
        dock->toggleViewAction()->trigger();
    auto *cv = s.main().findChild<TCView *>(QStringLiteral("CView"));
    QVERIFY(cv);
    QLineEdit *strongEdit = cv->strongEdit();
    strongEdit->setFocus();
    strongEdit->selectAll();
    QTest::keyClicks(strongEdit, strong);
    QTest::keyClick(strongEdit, Qt::Key_Return);
    QVERIFY(cv->model()->rowCount() > 0);
    const int c = columnNamed(cv, column);
    QVERIFY2(c > 0, qPrintable(column));

    // Find & Replace on that column, every row taken, the word typed into "Find".
    QTableView *grid = cv->grid();
    grid->setCurrentIndex(cv->model()->index(0, c));
    const QList<QAction *> items = cv->cellMenu()->actions();
    auto fr = std::find_if(items.begin(), items.end(), [](QAction *a) {
        return a->text() == QStringLiteral("Find && Replace");
    });
    QVERIFY(fr != items.end());
    (*fr)->trigger();
    TfrmCVfindReplace *form = cv->findReplaceForm();
    QVERIFY(form->isVisible());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QLineEdit *find = form->findEdit()->sourceBox();
    find->setFocus();
    typeKeys(find, typed);
    QTest::mouseClick(form->button(CVOperation::PreviewFind), Qt::LeftButton);

    // Every cell that shows the word is marked, and only those.
    int expected = 0;
    int marked = 0;
    for (int r = 0; r < cv->model()->rowCount(); ++r) {
        const QModelIndex i = cv->model()->index(r, c);
        if (cv->model()->data(cv->model()->index(r, 0), Qt::DisplayRole).toString().isEmpty())
            continue; // a group's separator
        const bool hl = i.data(CVModel::MarkupRole).toByteArray().contains("<hl>");
        const bool shows =
            i.data(Qt::DisplayRole).toString().split(QLatin1Char(' ')).contains(shown);
        expected += shows;
        marked += hl;
        QVERIFY2(hl == shows, qPrintable(i.data(Qt::DisplayRole).toString()));
    }
    QVERIFY(expected > 0);
    QCOMPARE(marked, expected);
}

QTEST_MAIN(TstTextpathConcordant)
#include "tst_textpath_concordant.moc"
