#include "scenariosession.h"

#include "mainwin/frmsettings.h"
#include "navigation/ui/rangepanel.h"
#include "textdb/intlin.h"
#include "tools/ui/frmbackup.h"
#include "tools/ui/frmeximport.h"
#include "tools/ui/frmlogview.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

using namespace zep;
using namespace zep::test;

// The edit tools of the Extra and File menus: the log view's list, and imported renderings
// counted for the backup offered at exit.
class TstFixesTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logViewListsTheSelectedLines();
    void importedEditsAreOfferedForBackup();
};

namespace {

TPassageRef john11()
{
    TPassageRef p;
    p.Bks = QStringLiteral("JHN");
    p.Chapter = 1;
    p.Verse = 1;
    return p;
}

QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

void TstFixesTools::logViewListsTheSelectedLines()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    auto openLogView = [&] {
        s.action(QStringLiteral("act_LogView"))->trigger();
        TfrmLogView *log = s.main().logView();
        QStringList items;
        for (int i = 0; log && log->isVisible() && i < log->comboBox()->count(); ++i)
            items << log->comboBox()->itemText(i);
        if (log && log->comboBox()->currentIndex() != 0)
            items.clear();
        return items;
    };
    // The main text first and chosen, then the sublinears, as "Selected Lines" lists them.
    const QStringList first = openLogView();
    QVERIFY(first.size() > 2);
    QCOMPARE(first.first(), QStringLiteral("SBLGNT"));
    s.action(QStringLiteral("act_SettingsTexts"))->trigger();
    TfrmSettings *settings = s.main().settingsDialog();
    QVERIFY(settings);
    QStringList selected;
    for (int i = 0; i < settings->CLBselected->count(); ++i)
        selected << settings->CLBselected->item(i)->text();
    QCOMPARE(first, selected);
    settings->hide();
    QCOMPARE(openLogView(), selected);
}

void TstFixesTools::importedEditsAreOfferedForBackup()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    s.main().show();
    const int kjv = s.app->IntLin->Special.TL_KJV;
    QVERIFY(kjv > 0);
    QCOMPARE(s.app->IntLin->Wl.slot(kjv).editCount, 0);

    // John 1:1 exported, two of its renderings changed in the file, the file imported.
    s.action(QStringLiteral("Act_ExportIntWlOrText"))->trigger();
    TFrmExImport *form = s.main().exImportForm();
    QVERIFY(form && form->isVisible());
    auto *rows = form->findChild<QListWidget *>(QStringLiteral("interlinearList"));
    const QList<QListWidgetItem *> kjvRow =
        rows->findItems(QStringLiteral("KJV"), Qt::MatchContains);
    QVERIFY(!kjvRow.isEmpty());
    rows->setCurrentItem(kjvRow.first());
    form->interlinearRange()->setRange(john11(), john11());
    QPushButton *exportText = button(form, "exportTextButton");
    QVERIFY(exportText && exportText->isEnabled());
    QTest::mouseClick(exportText, Qt::LeftButton);
    const QString expDir = s.programDir + QStringLiteral("/export/SBLGNT");
    QFile exp(expDir + QStringLiteral("/TL_KJV.exp"));
    QVERIFY2(exp.open(QIODevice::ReadOnly), qPrintable(form->output()->toPlainText()));
    QList<QByteArray> lines = exp.readAll().split('\n');
    exp.close();
    QVERIFY(lines.size() > 3);
    for (int i : {0, 2}) {
        QList<QByteArray> fields = lines[i].split('\t');
        QCOMPARE(fields.size(), 6);
        fields[5] = "changed" + QByteArray::number(i) + "\r";
        lines[i] = fields.join('\t');
    }
    QVERIFY(exp.open(QIODevice::WriteOnly));
    exp.write(lines.join('\n'));
    exp.close();

    s.action(QStringLiteral("act_Import"))->trigger();
    form->setImportFolder(expDir);
    auto *files = form->findChild<QListWidget *>(QStringLiteral("importFileList"));
    const QList<QListWidgetItem *> found =
        files->findItems(QStringLiteral("TL_KJV.exp"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    files->setCurrentItem(found.first());
    QTest::mouseClick(button(form, "btn_Import"), Qt::LeftButton);
    QVERIFY2(form->output()->toPlainText().contains(QStringLiteral("Ready.")),
             qPrintable(form->output()->toPlainText()));
    QCOMPARE(s.app->IntLin->Wl.slot(kjv).editCount, 2);

    // At File › Exit the backup is offered for the imported sublinear with its two edits.
    QString offered;
    s.onBackupOffer = [&](QDialog &dialog) {
        auto *backup = qobject_cast<TfrmBackup *>(&dialog);
        if (!backup || backup->sublinearGrid->rowCount() < 1)
            return;
        offered = backup->sublinearGrid->item(0, 0)->text() + QLatin1Char(' ') +
                  backup->sublinearGrid->item(0, 1)->text();
    };
    s.stop();
    s.onBackupOffer = nullptr;
    QCOMPARE(offered, QStringLiteral("TL_KJV 2"));
    // Not backed up: still counted in the next run.
    s.start();
    QVERIFY(s.ok());
    QCOMPARE(s.app->IntLin->Wl.slot(s.app->IntLin->Special.TL_KJV).editCount, 2);
}

QTEST_MAIN(TstFixesTools)
#include "tst_fixes_tools.moc"
