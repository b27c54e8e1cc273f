#include "scenariosession.h"

#include "core/workcontrol.h"
#include "navigation/ui/frmselpas.h"
#include "navigation/ui/rangepanel.h"
#include "tools/ui/frmeximport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

using namespace zep;
using namespace zep::test;

// Exporting a sublinear from the "Export/Import" form and reading the file back in.
class TstFormsExImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedChaptersImportBackWithoutDifference();
    void cancelledExportAndImportLeaveEveryFile();
};

namespace {

// A press on a range box, "&NT" from the menu it opens, the passage typed into the selector.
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
    if (!sel->isVisible())
        return false;
    sel->passageEdit->setFocus();
    QTest::keyClick(sel->passageEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sel->passageEdit, typed);
    QTest::keyClick(sel->passageEdit, Qt::Key_Return);
    return !sel->isVisible();
}

QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// Presses the form's Cancel once the progress bar has passed `percent`.
void cancelAt(TFrmExImport *form, int percent, bool *pressed)
{
    *pressed = false;
    QObject::disconnect(form->progressBar(), &QProgressBar::valueChanged, nullptr, nullptr);
    QObject::connect(form->progressBar(), &QProgressBar::valueChanged, form,
                     [form, percent, pressed](int v) {
                         if (v >= percent && v < 100 && !*pressed) {
                             *pressed = true;
                             QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
                         }
                     });
}

} // namespace

void TstFormsExImport::exportedChaptersImportBackWithoutDifference()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    const QString expDir = s.programDir + QStringLiteral("/export/SBLGNT");

    // Export › Interlinear WordList or Text: John 1:1 to John 3:36 through the selector.
    s.action(QStringLiteral("Act_ExportIntWlOrText"))->trigger();
    TFrmExImport *form = s.main().exImportForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::StartBox,
                          QStringLiteral("Joh 1:1")));
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::EndBox,
                          QStringLiteral("Joh 3:36")));
    QCOMPARE(form->interlinearRange()->startPassage().Bks, QStringLiteral("JHN"));
    QCOMPARE(form->interlinearRange()->endPassage().Chapter, quint8(3));
    QPushButton *exportText = button(form, "exportTextButton");
    QVERIFY(exportText->isEnabled());
    QTest::mouseClick(exportText, Qt::LeftButton);
    QVERIFY(form->output()->toPlainText().contains(QStringLiteral("Ready.")));

    QFile exp(expDir + QStringLiteral("/TL_KJV.exp"));
    QVERIFY(exp.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = exp.readAll().split('\n');
    exp.close();
    QVERIFY(lines.size() > 1000);
    // John is the fourth book of the New Testament's table.
    QVERIFY(lines.first().startsWith("4\t1\t1\t"));
    QVERIFY(lines.first().endsWith("\ten\tIn\r"));
    QVERIFY(lines.at(lines.size() - 2).startsWith("4\t3\t36\t"));

    // File › Import: the folder, the file, "Import"; nothing is reported as different.
    s.action(QStringLiteral("act_Import"))->trigger();
    form->setImportFolder(expDir);
    auto *files = form->findChild<QListWidget *>(QStringLiteral("importFileList"));
    QList<QListWidgetItem *> found =
        files->findItems(QStringLiteral("TL_KJV.exp"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    files->setCurrentItem(found.first());
    const QString data = s.programDir + QStringLiteral("/interlinear/SBLGNT/");
    QMap<QString, QByteArray> others = snapshot(data);
    others.removeIf([](const auto &f) { return f.key().contains(QStringLiteral("TL_KJV.")); });
    QTest::mouseClick(button(form, "btn_Import"), Qt::LeftButton);
    const QString report = form->output()->toPlainText();
    // The file goes back into the sublinear it came from; no other sublinear is touched.
    QVERIFY2(report.contains(QStringLiteral("Sublinear : TL_KJV")), qPrintable(report));
    QMap<QString, QByteArray> othersAfter = snapshot(data);
    othersAfter.removeIf([](const auto &f) { return f.key().contains(QStringLiteral("TL_KJV.")); });
    QCOMPARE(othersAfter, others);
    QVERIFY2(report.contains(QStringLiteral("Ready.")), qPrintable(report));
    QVERIFY2(!report.contains(QLatin1Char('[')) && !report.contains(QStringLiteral("???")),
             qPrintable(report));
    QFile remarks(expDir + QStringLiteral("/correction_TL_KJV.exp.txt"));
    QVERIFY(remarks.open(QIODevice::ReadOnly));
    QCOMPARE(remarks.readAll(), QByteArray());
    // Exported again, the renderings are the same as before the import.
    s.action(QStringLiteral("Act_ExportIntWlOrText"))->trigger();
    QTest::mouseClick(exportText, Qt::LeftButton);
    QVERIFY(exp.open(QIODevice::ReadOnly));
    QCOMPARE(exp.readAll().split('\n'), lines);
}

void TstFormsExImport::cancelledExportAndImportLeaveEveryFile()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    const QString expDir = s.programDir + QStringLiteral("/export/SBLGNT");
    s.action(QStringLiteral("Act_ExportIntWlOrText"))->trigger();
    TFrmExImport *form = s.main().exImportForm();
    QVERIFY(form && form->isVisible());
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::StartBox,
                          QStringLiteral("Joh 1:1")));
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::EndBox,
                          QStringLiteral("Joh 3:36")));
    QPushButton *exportText = button(form, "exportTextButton");
    QTest::mouseClick(exportText, Qt::LeftButton);
    const QMap<QString, QByteArray> exported = snapshot(expDir);
    QVERIFY(exported.contains(QStringLiteral("TL_KJV.exp")));

    // The whole New Testament, cancelled a tenth of the way: the earlier files stay.
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::StartBox,
                          QStringLiteral("Mat 1:1")));
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::EndBox,
                          QStringLiteral("Rev 22:21")));
    bool pressed = false;
    cancelAt(form, 10, &pressed);
    QTest::mouseClick(exportText, Qt::LeftButton);
    QVERIFY(pressed);
    QVERIFY2(form->output()->toPlainText().contains(
                 QStringLiteral("Export cancelled: no file was written.")),
             qPrintable(form->output()->toPlainText()));
    QCOMPARE(snapshot(expDir), exported);
    QVERIFY(s.main().isVisible()); // the main window is back
    QVERIFY(exportText->isEnabled());

    // An import in which every rendering differs, cancelled half-way: the sublinear's files,
    // its edit log and the report stay as they were, and so do the renderings.
    QByteArray changed;
    for (const QByteArray &line : exported.value(QStringLiteral("TL_KJV.exp")).split('\n')) {
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields = line.chopped(1).split('\t');
        fields[5] = "changed " + fields[5];
        changed += fields.join('\t') + "\r\n";
    }
    QFile exp(expDir + QStringLiteral("/TL_KJV.exp"));
    QVERIFY(exp.open(QIODevice::WriteOnly));
    exp.write(changed);
    exp.close();
    const QString data = s.programDir + QStringLiteral("/interlinear/SBLGNT/");
    const QMap<QString, QByteArray> before = snapshot(data);
    QVERIFY(before.contains(QStringLiteral("TL_KJV.wl")));
    const QMap<QString, QByteArray> exportFolder = snapshot(expDir);

    s.action(QStringLiteral("act_Import"))->trigger();
    form->setImportFolder(expDir);
    auto *files = form->findChild<QListWidget *>(QStringLiteral("importFileList"));
    files->setCurrentItem(files->findItems(QStringLiteral("TL_KJV.exp"), Qt::MatchExactly).first());
    cancelAt(form, 50, &pressed);
    QTest::mouseClick(button(form, "btn_Import"), Qt::LeftButton);
    QVERIFY(pressed);
    QVERIFY2(form->output()->toPlainText().contains(cancelledNothingChanged()),
             qPrintable(form->output()->toPlainText()));
    QCOMPARE(snapshot(data), before);
    QCOMPARE(snapshot(expDir), exportFolder);

    // Exported again, the renderings are those from before the import.
    s.action(QStringLiteral("Act_ExportIntWlOrText"))->trigger();
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::StartBox,
                          QStringLiteral("Joh 1:1")));
    QVERIFY(choosePassage(s, form->interlinearRange(), TRangePanel::EndBox,
                          QStringLiteral("Joh 3:36")));
    QObject::disconnect(form->progressBar(), &QProgressBar::valueChanged, nullptr, nullptr);
    QTest::mouseClick(exportText, Qt::LeftButton);
    QCOMPARE(snapshot(expDir).value(QStringLiteral("TL_KJV.exp")),
             exported.value(QStringLiteral("TL_KJV.exp")));
}

QTEST_MAIN(TstFormsExImport)
#include "tst_forms_eximport.moc"
