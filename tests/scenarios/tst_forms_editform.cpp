#include "editformscenario.h"

#include "display/ui/intlinwin.h"
#include "search/ui/frmsearch.h"
#include "search/ui/searchwindows.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"
#include "tools/ui/frmcorrectionedit.h"
#include "tools/ui/frmedit.h"
#include "tools/ui/redit.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

// The interlinear edit form as a user meets it: opened by a click on an English word, fully on
// screen with its whole style bar, Esc leaves the files alone, OK writes the new rendering.
// And the correction file viewer reached from the Extra menu, whose rows go to their passages.
class TstFormsEditForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickOnEnglishWordOpensAWholeFormThatEscLeavesAndOkSaves();
    void rowSearchOpensTheSearchOnThatRendering();
    void correctionFileRowsGoToTheirPassages();
};

void TstFormsEditForm::clickOnEnglishWordOpensAWholeFormThatEscLeavesAndOkSaves()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    const QString dataDir = s.app->IntLin->DataDir;
    const QMap<QString, QByteArray> before = dataFiles(dataDir);
    qint32 place = -1;
    TfrmEdit *form = openOnEnglishWord(s, &place);
    QVERIFY(form);
    const int english = s.app->IntLin->Special.TL_KJV;
    QCOMPARE(form->cell.sublinear, english);
    const QByteArray rendering = s.app->IntLin->CellText(english, place);

    // On screen, and every control shows: each style bar button, the editor, OK and Cancel.
    const QRect screen = form->screen()->availableGeometry();
    QVERIFY2(screen.contains(form->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(form->x())
                                                                    .arg(form->y())
                                                                    .arg(form->width())
                                                                    .arg(form->height())));
    const QList<QToolButton *> buttons = form->styleBar()->findChildren<QToolButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QToolButton *b : buttons) {
        // The bar's overflow button shows only when buttons are cut off.
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
            QVERIFY(!b->isVisibleTo(form));
        else
            QVERIFY2(wholeIn(form, b), qPrintable(b->objectName() + b->text()));
    }
    QVERIFY(wholeIn(form, form->editor()));
    QVERIFY(wholeIn(form, form->okButton()));
    QVERIFY(wholeIn(form, form->cancelButton()));
    QCOMPARE(form->cancelButton()->text(), QStringLiteral("Cancel"));

    // A saved rectangle off the screen is brought back on it at the next opening.
    form->hide();
    form->setGeometry(screen.right() + 500, screen.bottom() + 500, 100, 100);
    form = openOnEnglishWord(s);
    QVERIFY(form);
    QVERIFY(screen.contains(form->frameGeometry()));
    QVERIFY(wholeIn(form, form->okButton()));

    // Typed, then Esc: the form goes and nothing changed in memory or on disk.
    QTest::keyClicks(form->editor()->sourceBox(), QStringLiteral("saying"));
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QCOMPARE(s.app->IntLin->CellText(english, place), rendering);
    QCOMPARE(dataFiles(dataDir), before);

    // Cancel does the same.
    form = openOnEnglishWord(s);
    QVERIFY(form);
    QTest::keyClicks(form->editor()->sourceBox(), QStringLiteral("saying"));
    form->cancelButton()->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(dataFiles(dataDir), before);

    // Typed, then OK: the new rendering is at the place, on disk, and after a restart.
    form = openOnEnglishWord(s);
    QVERIFY(form);
    QTest::keyClicks(form->editor()->sourceBox(), QStringLiteral("saying"));
    form->okButton()->click();
    QCOMPARE(s.app->IntLin->CellText(english, place), QByteArray("saying"));
    QVERIFY(dataFiles(dataDir) != before);
    s.restart();
    QVERIFY(s.ok());
    QCOMPARE(s.app->IntLin->CellText(s.app->IntLin->Special.TL_KJV, place), QByteArray("saying"));
}

void TstFormsEditForm::rowSearchOpensTheSearchOnThatRendering()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    qint32 place = -1;
    TfrmEdit *form = openOnEnglishWord(s, &place);
    QVERIFY(form);
    const int english = s.app->IntLin->Special.TL_KJV;
    const QString rendering = QString::fromLatin1(s.app->IntLin->CellText(english, place));
    QVERIFY(!rendering.isEmpty());
    // The row of that rendering: its pop-up's "&Search".
    int row = -1;
    for (int r = 0; r < form->grid()->rowCount(); ++r)
        if (form->grid()->item(r, 0) && form->grid()->item(r, 0)->text() == rendering)
            row = r;
    QVERIFY(row >= 0);
    QTimer::singleShot(0, form, [form] { form->popupMenu()->hide(); });
    form->openPopup(row, form->mapToGlobal(QPoint(10, 10)));
    QAction *search = nullptr;
    for (QAction *a : form->popupMenu()->actions())
        if (a->text() == QStringLiteral("&Search"))
            search = a;
    QVERIFY(search);
    search->trigger();
    TFrmSearch *searchForm = s.main().searchWindows()->searchForm();
    QTRY_VERIFY(searchForm->isVisible());
    bool found = false;
    for (int r = 0; r < searchForm->grid()->rowCount(); ++r)
        for (int c = 0; c < searchForm->grid()->columnCount(); ++c)
            if (const QTableWidgetItem *it = searchForm->grid()->item(r, c))
                found = found || it->text() == rendering;
    QVERIFY2(found, qPrintable(rendering));
}

void TstFormsEditForm::correctionFileRowsGoToTheirPassages()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("correction_in.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The book number is the book's place in the interlinear's own table, as import writes it.
    const TCalcpos &books = s.app->IntLin->Calcpos();
    QVERIFY(books.bookCount() >= 4);
    const int fourth = 4;
    const QString code = displayBookCode(books.book(fourth).Code);
    f.write(QByteArray::number(fourth) + "\t3\t16\t2\t-\nROM\t8\t28\t1\tS\n");
    f.close();

    QAction *open = s.action(QStringLiteral("act_CorrectionFile"));
    QVERIFY(open);
    open->trigger();
    TFrmCorrectionEdit *viewer = s.main().correctionEditor();
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY(viewer->loadFile(path));
    const auto clickRow = [viewer](int row) {
        QTableWidget *g = viewer->grid();
        g->scrollToItem(g->item(row, 0));
        const QRect r = g->visualItemRect(g->item(row, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    clickRow(1);
    QCOMPARE(viewer->rowLabel()->text(), QStringLiteral("1"));
    QTRY_VERIFY2(s.passageLabel().contains(QStringLiteral("3:16")), qPrintable(s.passageLabel()));
    QVERIFY2(s.passageLabel().contains(code), qPrintable(s.passageLabel()));
    clickRow(2);
    QTRY_VERIFY2(s.passageLabel().contains(QStringLiteral("ROM 8:28")),
                 qPrintable(s.passageLabel()));
}

QTEST_MAIN(TstFormsEditForm)
#include "tst_forms_editform.moc"
