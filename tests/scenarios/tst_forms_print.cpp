#include "scenariosession.h"

#include "display/ui/intlinwin.h"
#include "navigation/ui/frmselpas.h"
#include "navigation/ui/rangepanel.h"
#include "print/ui/frmprint.h"

#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

using namespace zep;
using namespace zep::test;

// Printing from File › Print: a chosen range as one PDF, and the per-chapter batch.
class TstFormsPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void johnOneWithTheKjvColumnToOnePdf();
    void pdfBatchStopsHalfWay();
    void interlinearPngHoldsWholeLines();

private:
    static TFrmPrint *openOnJohn(ScenarioSession &s, const QString &to);
};

namespace {

bool choosePassage(ScenarioSession &s, TRangePanel *panel, int box, const QString &typed)
{
    QLabel *value = panel->valueBox(box);
    QTest::mouseClick(value, Qt::LeftButton, {}, value->rect().center());
    QMenu *menu = nullptr;
    for (QMenu *m : s.main().findChildren<QMenu *>())
        if (m->isVisible())
            menu = m;
    if (!menu)
        return false;
    const QList<QAction *> actions = menu->actions();
    auto nt = std::find_if(actions.begin(), actions.end(),
                           [](QAction *a) { return a->text() == QStringLiteral("&NT"); });
    if (nt == actions.end())
        return false;
    (*nt)->trigger();
    menu->hide();
    TFrmSelPas *sel = s.main().passageSelector();
    sel->passageEdit->setFocus();
    QTest::keyClick(sel->passageEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sel->passageEdit, typed);
    QTest::keyClick(sel->passageEdit, Qt::Key_Return);
    return !sel->isVisible();
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
}

} // namespace

TFrmPrint *TstFormsPrint::openOnJohn(ScenarioSession &s, const QString &to)
{
    s.main().show();
    s.action(QStringLiteral("act_Print"))->trigger();
    TFrmPrint *form = s.main().printForm();
    if (!form || !form->isVisible())
        return nullptr;
    if (!choosePassage(s, form->rangePanel, TRangePanel::StartBox, QStringLiteral("Joh 1:1")) ||
        !choosePassage(s, form->rangePanel, TRangePanel::EndBox, to))
        return nullptr;
    return form;
}

void TstFormsPrint::johnOneWithTheKjvColumnToOnePdf()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TFrmPrint *form = openOnJohn(s, QStringLiteral("Joh 1:51"));
    QVERIFY(form);
    QVERIFY(form->printButton->isEnabled());
    const QString path = s.tmp.filePath(QStringLiteral("john1.pdf"));
    form->savePdfPath = path;
    QTest::mouseClick(form->btnSaveAs, Qt::LeftButton);
    QVERIFY(s.messages.texts().isEmpty());
    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), qPrintable(path));
    // The Greek of the interlinear, its English row, the KJV column and the footer naming it.
    QVERIFY(text.contains(QStringLiteral("λόγος")) || text.contains(QStringLiteral("λογος")));
    QVERIFY(text.contains(QStringLiteral("Word")));
    QVERIFY(text.contains(QStringLiteral("In the beginning was the Word")));
    QVERIFY(text.contains(QStringLiteral("Translation : KJV")));
    QVERIFY(s.main().isVisible());
}

void TstFormsPrint::pdfBatchStopsHalfWay()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    TFrmPrint *form = openOnJohn(s, QStringLiteral("Joh 21:25"));
    QVERIFY(form);
    QTemporaryDir out;
    form->pdfFolder = out.path();
    // The user presses "&Cancel " once the progress bar stands half way.
    connect(form->progressBar, &QProgressBar::valueChanged, form, [form](int v) {
        if (v >= 50 && form->cancelButton->isEnabled())
            QTest::mouseClick(form->cancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(form->pdfBatchButton, Qt::LeftButton);
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    QVERIFY2(files.size() >= 10 && files.size() < 21, qPrintable(files.join(u' ')));
    QVERIFY(files.contains(QStringLiteral("joh1.pdf")) ||
            files.contains(QStringLiteral("jhn1.pdf")));
    // Every file written is a whole document; nothing half written is left behind.
    for (const QString &f : files) {
        QVERIFY2(f.endsWith(QStringLiteral(".pdf")), qPrintable(f));
        QVERIFY2(!pdfText(out.filePath(f)).isEmpty(), qPrintable(f));
    }
    QVERIFY(s.main().isVisible());
}

void TstFormsPrint::interlinearPngHoldsWholeLines()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    TIntLinWin *win = s.main().intLinWin();
    QVERIFY(win);
    // A window height at which the bottom edge cuts a line in two.
    bool cut = false;
    for (int h = 420; h < 900 && !cut; h += 9) {
        s.main().resize(900, h);
        QCoreApplication::processEvents();
        win->Repaint(2);
        const int lh = win->rowGeometry().lineHeight;
        cut = win->bitmap().height() - win->wholeLinesHeight() > lh / 3;
    }
    QVERIFY(cut);
    const QImage page = win->bitmap();
    const int whole = win->wholeLinesHeight();

    // Export › Interlinear as .PNG image, saved under the name offered.
    const QString path = s.tmp.filePath(QStringLiteral("page.png"));
    QTimer::singleShot(0, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    s.action(QStringLiteral("act_ExportIntAsPNG"))->trigger();
    QImage png(path);
    QVERIFY(!png.isNull());
    QCOMPARE(png.width(), page.width() + 1);
    QCOMPARE(png.height(), whole + 1);
    // The line the window cut has ink on the page below the image's end; the image's own last
    // rows hold the end of a whole line, not the top half of the cut one.
    const QColor background = page.pixelColor(0, 0);
    auto inkedRow = [&](const QImage &img, int y) {
        for (int x = 0; x < img.width() - 1; ++x)
            if (img.pixelColor(x, y) != background)
                return true;
        return false;
    };
    bool inkBelow = false;
    for (int y = whole; y < page.height(); ++y)
        inkBelow = inkBelow || inkedRow(page, y);
    QVERIFY(inkBelow);
    QCOMPARE(png.copy(0, 0, page.width(), whole).convertToFormat(QImage::Format_RGB32),
             page.copy(0, 0, page.width(), whole).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TstFormsPrint)
#include "tst_forms_print.moc"
