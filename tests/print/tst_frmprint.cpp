#include "navigation/ui/rangepanel.h"
#include "print/ui/frmpreview.h"
#include "print/ui/frmprint.h"
#include "printfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

namespace {

// The form over a loaded fixture, with hooks that record what the main window is asked.
struct FormFixture : PrintFixture
{
    std::unique_ptr<TFrmPrint> form;
    QStringList calls;

    bool make()
    {
        if (!load())
            return false;
        form = std::make_unique<TFrmPrint>(*print, settings);
        form->messages = &sink;
        form->goToPassage = [this](const TPassageRef &p) {
            calls << QStringLiteral("go %1 %2:%3").arg(p.Bks).arg(p.Chapter).arg(p.Verse);
        };
        form->hideMainWindow = [this](bool pdf) { calls << (pdf ? "hide pdf" : "hide"); };
        form->restoreMainWindow = [this](bool pdf) { calls << (pdf ? "show pdf" : "show"); };
        form->columnSources = [] {
            return QList<TPrintColumn>{{QStringLiteral("KJV"), TtrnNote::Translation, 1}};
        };
        return true;
    }
    void range(const TPassageRef &a, const TPassageRef &b) { form->rangePanel->setRange(a, b); }
};

} // namespace

class TstFrmPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsAndStartState();
    void captionNamesThePrinter();
    void rangeValidity_data();
    void rangeValidity();
    void printJobWritesPagesAndRestoresMainWindow();
    void previewShowsPagesAndStoresEditedValues();
    void pdfButtonWritesChapterFiles();
};

void TstFrmPrint::captionsAndStartState()
{
    FormFixture f;
    QVERIFY(f.make());
    TFrmPrint &w = *f.form;
    QCOMPARE(w.rangePanel->title(), QStringLiteral("Range"));
    QCOMPARE(w.pagesGroup->title(), QStringLiteral("Pages"));
    QCOMPARE(w.presetGroup->title(), QStringLiteral("Print preset"));
    const QStringList captions{
        w.rbEven->text(),       w.rbUneven->text(),      w.rbBoth->text(),
        w.rbA->text(),          w.rbB->text(),           w.stopAtVerseEndBox->text(),
        w.setupButton->text(),  w.previewButton->text(), w.printButton->text(),
        w.cancelButton->text(), w.pdfBatchButton->text()};
    QCOMPARE(captions, (QStringList{"Even", "Uneven", "Both", "A", "B", "Stop end verse", "&Setup",
                                    "Pre&view", "&Print", "&Cancel ", "Pdf"}));
    QVERIFY(w.rbBoth->isChecked());
    QVERIFY(w.rbA->isChecked());
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // No range yet: nothing to print or preview.
    QVERIFY(!w.printButton->isEnabled());
    QVERIFY(!w.previewButton->isEnabled());
    QCOMPARE(w.preview()->windowTitle(), QStringLiteral("Print Preview"));
}

void TstFrmPrint::captionNamesThePrinter()
{
    FormFixture f;
    QVERIFY(f.make());
    TFrmPrint &w = *f.form;
    if (!w.printer().printerName().isEmpty())
        QSKIP("this machine has a printer");
    // No printer: the caption says so, and "&Print" explains instead of doing nothing.
    w.showForm(f.passage("MAT", 1, 1), f.passage("MAT", 1, 3));
    QVERIFY(w.printButton->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Print - no printer"));
    QTest::mouseClick(w.printButton, Qt::LeftButton);
    QCOMPARE(f.calls, QStringList());
    QCOMPARE(f.sink.messages.size(), 1);
    QVERIFY(f.sink.messages.first().text.startsWith(QStringLiteral("No printer is set up.")));

    // A file chosen in the set-up is where printing goes, and the caption names it.
    QTemporaryDir out;
    w.printer().setOutputFormat(QPrinter::PdfFormat);
    w.printer().setOutputFileName(out.filePath(QStringLiteral("job.pdf")));
    w.showForm();
    QCOMPARE(w.windowTitle(), QStringLiteral("Print to job.pdf"));
}

void TstFrmPrint::rangeValidity_data()
{
    QTest::addColumn<int>("endChapter");
    QTest::addColumn<int>("endVerse");
    QTest::addColumn<bool>("valid");
    QTest::newRow("end after start") << 2 << 3 << true;
    QTest::newRow("end equals start") << 1 << 4 << true;
    QTest::newRow("end before start") << 1 << 3 << false;
    QTest::newRow("end not in the text") << 9 << 1 << false;
}

void TstFrmPrint::rangeValidity()
{
    QFETCH(int, endChapter);
    QFETCH(int, endVerse);
    QFETCH(bool, valid);
    FormFixture f;
    QVERIFY(f.make());
    f.form->showForm();
    f.form->setPassage(f.passage("MAT", 1, 4)); // start box, then the end box is active
    QVERIFY(!f.form->printButton->isEnabled());
    f.form->setPassage(f.passage("MAT", endChapter, endVerse));
    QCOMPARE(f.form->rangeValid(), valid);
    QCOMPARE(f.form->printButton->isEnabled(), valid);
    QCOMPARE(f.form->previewButton->isEnabled(), valid);
}

void TstFrmPrint::printJobWritesPagesAndRestoresMainWindow()
{
    FormFixture f;
    QVERIFY(f.make());
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("job.pdf"));
    f.form->printer().setOutputFormat(QPrinter::PdfFormat);
    f.form->printer().setOutputFileName(file);
    f.form->showForm(f.passage("MAT", 1, 1), f.passage("MAT", 2, 10));
    f.form->rbEven->setChecked(true);
    f.form->rbB->setChecked(true);
    QVERIFY(f.form->printButton->isEnabled());
    QTest::mouseClick(f.form->printButton, Qt::LeftButton);

    QCOMPARE(f.calls, (QStringList{"go MAT 1:1", "hide", "show"}));
    QVERIFY(!f.form->isVisible());
    QVERIFY(!f.print->busy());
    QCOMPARE(f.print->printKind, LayoutKind::PrintPresetB);
    QCOMPARE(f.print->pages, int(TPrint1::Even));
    QCOMPARE(f.print->columns().size(), 1);
    QCOMPARE(f.form->progressBar->value(), 100);
    QVERIFY(QFileInfo(file).size() > 0);
    const QList<TPrintPage> &pages = f.print->madePages();
    QVERIFY(!pages.isEmpty());
    QCOMPARE(f.form->pageLabel->text(), QString::number(pages.last().number));
    QCOMPARE(pages.last().lastPlace, f.print->rangeEnd());
}

void TstFrmPrint::previewShowsPagesAndStoresEditedValues()
{
    FormFixture f;
    QVERIFY(f.make());
    // A small page, so that the range takes several.
    f.form->printer().setPageSize(QPageSize(QSizeF(63.5, 76.2), QPageSize::Millimeter));
    f.form->showForm(f.passage("MAT", 1, 1), f.passage("MAT", 2, 10));
    QTest::mouseClick(f.form->previewButton, Qt::LeftButton);
    TfrmPreview *pv = f.form->preview();
    QVERIFY(pv->isVisible());
    QVERIFY(f.print->busy());
    QVERIFY(f.print->preview());
    QVERIFY(!pv->pageImage->pixmap().isNull());
    QCOMPARE(f.print->madePages().size(), 1);
    QVERIFY(!f.form->printButton->isEnabled()); // one job at a time

    QCOMPARE(pv->parameterGrid->rowCount(), 15);
    QCOMPARE(pv->parameterGrid->item(0, 0)->text(), QStringLiteral("X0"));
    QCOMPARE(pv->parameterGrid->item(14, 0)->text(), QStringLiteral("X separator in promile"));
    QCOMPARE(pv->parameterGrid->item(14, 1)->text(), QStringLiteral("300"));

    QTest::mouseClick(pv->tbNext, Qt::LeftButton);
    QCOMPARE(f.print->madePages().size(), 2);

    // Edited values become the print kind's layout values; "&Start" begins again.
    pv->parameterGrid->item(0, 1)->setText(QStringLiteral("400"));
    pv->parameterGrid->item(11, 1)->setText(QStringLiteral("25"));
    pv->parameterGrid->item(14, 1)->setText(QStringLiteral("450"));
    QTest::mouseClick(pv->tbStart, Qt::LeftButton);
    QCOMPARE(f.settings.baseGeometry(LayoutKind::PrintPresetA).Wxa[0], 400);
    QCOMPARE(f.settings.geometry(LayoutKind::PrintPresetA).Wxa[0], 400);
    QCOMPARE(TPrint1::dySeparator(f.settings.baseGeometry(LayoutKind::PrintPresetA)), 25);
    QCOMPARE(f.print->separator[1], 0.45);
    QCOMPARE(f.print->madePages().size(), 1);
    QCOMPARE(f.print->geometry().leftEdge, qRound(400 * f.print->geometry().s));

    pv->close();
    QVERIFY(!f.print->busy());
    QCOMPARE(f.calls, (QStringList{"go MAT 1:1", "hide", "show"}));
    QVERIFY(f.form->printButton->isEnabled());
}

void TstFrmPrint::pdfButtonWritesChapterFiles()
{
    FormFixture f;
    QVERIFY(f.make());
    QTemporaryDir out;
    f.form->pdfFolder = out.path();
    f.form->showForm();
    QTest::mouseClick(f.form->pdfBatchButton, Qt::LeftButton);
    QCOMPARE(f.calls, (QStringList{"hide pdf", "show pdf"}));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"mat1.pdf", "mat2.pdf", "mrk1.pdf"}));
    QVERIFY(f.sink.messages.isEmpty());

    // A folder that cannot be written is reported per file.
    f.form->pdfFolder = out.filePath(QStringLiteral("missing/deeper"));
    QTest::mouseClick(f.form->pdfBatchButton, Qt::LeftButton);
    QCOMPARE(f.sink.messages.size(), 3);
    QVERIFY(f.sink.messages.first().text.startsWith(QStringLiteral("Write Error ")));
}

QTEST_MAIN(TstFrmPrint)
#include "tst_frmprint.moc"
