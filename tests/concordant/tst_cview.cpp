#include "../search/searchfixture.h"

#include "app/settings.h"
#include "concordant/ui/cview.h"
#include "concordant/ui/frmcvfindreplace.h"
#include "display/ui/frminfo2.h"
#include "tools/ui/redit.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

namespace {

struct ViewFixture
{
    Fixture f;
    ConcordantOptions options;
    std::unique_ptr<TCView> view;

    ViewFixture()
    {
        options.colWL[1] = "TST";
        options.colWL[2] = "TL_KJV";
        options.colWL[3] = "strong";
        options.SortColumn = 1;
        options.AllRenderings = true;
        view = std::make_unique<TCView>(f.engine, f.lin, options, f.sink);
        view->resize(700, 300);
        view->show();
    }

    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, c).data().toString();
        return out;
    }

    int rowOf(int c, const QString &text) const { return int(column(c).indexOf(text)); }

    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : f.sink.messages)
            out << m.text;
        return out;
    }
};

} // namespace

class TestCView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromTextFillsTheGrid()
    {
        ViewFixture v;
        QVERIFY(v.f.loaded);
        QSignalSpy captions(v.view.get(), &TCView::captionChanged);
        v.view->FromText(English, "son");
        QCOMPARE(v.view->caption(), QString("concordant view"));
        QVERIFY(captions.count() >= 6);
        QCOMPARE(captions.at(1).at(0).toString(), QString("concordant view  (2/5)  FillGrid..."));
        QCOMPARE(v.view->hitsLabel()->text(), QString("7"));
        QCOMPARE(v.view->itemsLabel()->text(), QString("2"));
        QCOMPARE(v.view->groupsLabel()->text(), QString("1"));
        QCOMPARE(v.column(0), (QStringList{"6", "1"}));
        QCOMPARE(v.column(2), (QStringList{"son", "child"}));
        QCOMPARE(v.view->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("TST"));
        QCOMPARE(v.view->model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        // Auto width leaves room for the header's least width.
        QVERIFY(v.view->grid()->columnWidth(2) >= 40);
        // Cells are drawn: text in a cell, and a cell without an entry on grey.
        const auto cellImage = [&](int row, int col) {
            const QRect r = v.view->grid()->visualRect(v.view->model()->index(row, col));
            return v.view->grid()->viewport()->grab(r).toImage();
        };
        const QImage son = cellImage(0, 2);
        const QRgb base = son.pixel(son.width() - 4, 1);
        int ink = 0;
        for (int y = 0; y < son.height(); ++y)
            for (int x = 0; x < son.width(); ++x)
                ink += son.pixel(x, y) != base;
        QVERIFY(ink > 10);
        v.f.lin.Selectors[English].set(v.f.at.child, kNonEntry);
        v.view->FromText(English, "son");
        const int empty = v.rowOf(2, "son") == 0 ? 1 : 0;
        QCOMPARE(v.view->model()->index(empty, 2).data(CVModel::AltRole).toInt(), 255);
        const QImage grey = cellImage(empty, 2);
        QVERIFY(qGray(grey.pixel(grey.width() - 4, 1)) < qGray(base));
        v.f.lin.Selectors[English].set(v.f.at.child, 2);

        // Nothing found: empty grid, the labels stay " - ".
        v.view->FromText(English, "nothing");
        QCOMPARE(v.view->model()->rowCount(), 0);
        QCOMPARE(v.view->hitsLabel()->text(), QString(" - "));
        QCOMPARE(v.view->caption(), QString("concordant view"));
    }

    void strongStepperAndColumns()
    {
        ViewFixture v;
        QCOMPARE(v.view->strongEdit()->text(), QString("G1"));
        v.view->strongEdit()->setText("G5206");
        v.view->StepStrong(1);
        QCOMPARE(v.view->strongEdit()->text(), QString("G5207"));
        QCOMPARE(v.column(1), (QStringList{"huios", "huios"}));
        // A Hebrew main text steps with 'H'.
        v.f.lin.Wl.slot(0).lng = "hebrew";
        v.view->StepStrong(0);
        QCOMPARE(v.view->strongEdit()->text(), QString("H5207"));
        QCOMPARE(v.view->model()->rowCount(), 0);
        v.view->strongEdit()->setText("G5207");
        v.f.lin.Wl.slot(0).lng.clear();
        v.view->StepStrong(0);

        // Removing the English column merges the two renderings into one row.
        v.view->columnMenu(2)->actions().first()->trigger();
        QCOMPARE(v.view->data().columnRows(), (QList<int>{Greek, Strong}));
        QCOMPARE(v.column(0), QStringList{"7"});
        v.view->saveSettings();
        QCOMPARE(v.options.colWL[2], QString("strong"));
        QCOMPARE(v.options.colWL[3], QString());
    }

    void positionsAllRenderingsAndCurrentWord()
    {
        ViewFixture v;
        // The results panel's hits.
        v.view->showPositions(v.f.at.of);
        QCOMPARE(v.view->hitsLabel()->text(), QString::number(v.f.at.of.size()));
        QCOMPARE(v.column(2), (QStringList{"of"}));

        // Switching "All renderings" off reruns the text's search: "son" alone.
        v.view->FromText(English, "son");
        QCOMPARE(v.view->model()->rowCount(), 2);
        v.view->allRenderingsBox()->click();
        QCOMPARE(v.column(2), QStringList{"son"});
        v.view->allRenderingsBox()->click();

        // The word action's word: its row is marked and the stepper shows its Strong number.
        CVCurrentWord w;
        w.slot = English;
        w.code = Huios;
        w.alt = 2;
        w.selectors[English] = 2;
        v.view->strongEdit()->clear();
        v.view->setCurrentWord(w);
        QCOMPARE(v.column(2), (QStringList{"son", "child"}));
        QCOMPARE(v.view->data().displayRows()[1].cells[0].inf->current, quint8(1));
        QCOMPARE(v.view->strongEdit()->text(), QString("G5207"));
    }

    void zoomStaysInItsRange()
    {
        ViewFixture v;
        v.view->Zoom(2);
        QCOMPARE(v.view->zoomFactor(), 1.125);
        v.view->Zoom(100);
        v.view->saveSettings();
        QCOMPARE(v.options.Zoom, 32);
        v.view->Zoom(-100);
        QCOMPARE(v.view->zoomFactor(), 0.5);
        v.view->ZoomDefault();
        QCOMPARE(v.view->zoomFactor(), 1.0);
    }

    void parsingColumnWord()
    {
        ViewFixture v;
        v.view->FromText(English, "son");
        const QRect strongCell = v.view->grid()->visualRect(v.view->model()->index(1, 3));
        TInfo2Request req;
        QVERIFY(v.view->wordAt(strongCell.center(), req, Strong));
        QCOMPARE(req.mainCode, quint16(Huios));
        QCOMPARE(req.slot, int(Strong));
        QCOMPARE(req.left, strongCell.left());
        // Another column, or no parsing sublinear: no word.
        const QRect english = v.view->grid()->visualRect(v.view->model()->index(1, 2));
        QVERIFY(!v.view->wordAt(english.center(), req, Strong));
        QVERIFY(!v.view->wordAt(strongCell.center(), req, 0));
    }

    void findAndReplace()
    {
        ViewFixture v;
        v.view->FromText(Greek, "huios");
        v.view->setFindReplaceMode(true);
        QCOMPARE(v.view->caption(), QString("concordant view -- Find & Replace mode"));
        QVERIFY(v.view->findReplaceForm()->isVisible());
        QCOMPARE(v.view->findReplaceForm()->windowTitle(), QString("Find & Replace"));
        const int son = v.rowOf(2, "son");
        QVERIFY(son >= 0);
        v.view->setCurrentCell(son, 2);

        v.view->Run("son", "child", false, CVOperation::PreviewFind);
        QCOMPARE(v.view->model()->index(son, 2).data(CVModel::MarkupRole).toByteArray(),
                 QByteArray("<hl>son</hl>"));
        QCOMPARE(v.f.lin.Selectors[English].at(v.f.at.son.first()), quint8(0));

        // "copy" takes the cell's text.
        TfrmCVfindReplace *form = v.view->findReplaceForm();
        form->copyButton()->click();
        QCOMPARE(form->replaceEdit()->text(), QString("son"));

        // The rendering of every occurrence of the row becomes "child": one row of seven.
        form->findEdit()->setText("son");
        form->replaceEdit()->setText("child");
        form->button(CVOperation::FindReplace)->click();
        QCOMPARE(v.column(2), QStringList{"child"});
        QCOMPARE(v.column(0), QStringList{"7"});

        // Gray: no entry in that sublinear.
        v.view->setCurrentCell(0, 2);
        v.view->Run({}, {}, false, CVOperation::MakeGray);
        QCOMPARE(v.view->model()->index(0, 2).data(CVModel::AltRole).toInt(), 255);
        QCOMPARE(v.f.lin.Selectors[English].at(v.f.at.child), kNonEntry);

        // The count column and an empty find text change nothing.
        v.view->setCurrentCell(0, 0);
        v.view->Run("x", "y", false, CVOperation::Replace);
        QCOMPARE(v.messages().last(), QString("No column selected"));

        // Closing the form leaves the mode.
        v.view->findReplaceForm()->close();
        QVERIFY(!v.view->findReplaceMode());
        QCOMPARE(v.view->caption(), QString("concordant view"));
    }

    void noCellsSelected()
    {
        ViewFixture v;
        v.view->FromText(Greek, "*o*");
        v.view->setFindReplaceMode(true);
        v.view->grid()->selectionModel()->clearSelection();
        // A separator row has nothing to change.
        const QList<TCVRow> &rows = v.view->data().displayRows();
        int sep = -1;
        for (int i = 0; i < rows.size() && sep < 0; ++i)
            if (rows[i].isSeparator())
                sep = i;
        QVERIFY(sep > 0);
        v.view->grid()->setCurrentIndex(v.view->model()->index(sep, 2));
        v.view->grid()->selectionModel()->clearSelection();
        v.view->Run("son", "child", false, CVOperation::FindReplace);
        QCOMPARE(v.messages().last(), QString("No Cells selected"));
    }

    void toSearchResults()
    {
        ViewFixture v;
        v.view->FromText(English, "son");
        QSignalSpy ready(v.view.get(), &TCView::searchResultsReady);
        QVERIFY(!v.view->ToSearchResults(false));
        QCOMPARE(ready.count(), 0);
        // The "child" row alone: one hit.
        v.view->grid()->selectRow(v.rowOf(2, "child"));
        QVERIFY(v.view->ToSearchResults(false));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(v.f.engine.HitCount, 1);
        QCOMPARE(v.f.engine.Hits.first().WordPos, v.f.at.child);
        QVERIFY(v.view->ToSearchResults(true));
        QCOMPARE(v.f.engine.HitCount, 7);
    }

    void stoppedCollectionKeepsTheGrid()
    {
        ViewFixture v;
        v.view->FromText(English, "son");
        v.view->AbortDelay = -1;
        QTimer::singleShot(0, v.view->abortDialog()->button(), &QPushButton::click);
        v.view->FromText(Greek, "tou");
        QCOMPARE(v.view->caption(), QString("concordant view Action is stopped"));
        QCOMPARE(v.column(2), (QStringList{"son", "child"}));
        QVERIFY(!v.view->abortDialog()->isVisible());
    }
};

QTEST_MAIN(TestCView)
#include "tst_cview.moc"
