#include "scenariosession.h"

#include "concordant/ui/cview.h"
#include "concordant/ui/frmcvfindreplace.h"
#include "tools/ui/frmbackup.h"
#include "tools/ui/redit.h"
#include "tools/upload.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace zep;
using namespace zep::test;

// The backup offered when the user quits with edits made, and its server settings.
class TstFormsBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backupZipAtExitAfterAnEdit();
};

namespace {

// One rendering changed through the concordant view's find and replace.
bool editOneRendering(ScenarioSession &s)
{
    s.main().show();
    auto *dock = s.main().findChild<QDockWidget *>(QStringLiteral("DPanel_CV"));
    if (dock->isHidden())
        dock->toggleViewAction()->trigger();
    auto *cv = s.main().findChild<TCView *>(QStringLiteral("CView"));
    cv->strongEdit()->setText(QStringLiteral("G3056"));
    QTest::keyClick(cv->strongEdit(), Qt::Key_Return);
    if (cv->model()->rowCount() == 0)
        return false;
    cv->setFindReplaceMode(true);
    QTableView *grid = cv->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(cv->model()->index(0, 2)).center());
    QTest::keyClicks(cv->findReplaceForm()->replaceEdit()->sourceBox(), QStringLiteral("word"));
    QTest::mouseClick(cv->findReplaceForm()->button(CVOperation::Replace), Qt::LeftButton);
    return true;
}

} // namespace

void TstFormsBackup::backupZipAtExitAfterAnEdit()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QVERIFY(editOneRendering(s));
    const QString folder = s.tmp.filePath(QStringLiteral("backups"));

    // At File › Exit the form comes by itself, the edited sublinear selected; the user sets
    // the folder and the server, makes the local backup and closes the form.
    bool offered = false;
    bool tlsByDefault = false;
    s.onBackupOffer = [&](QDialog &dialog) {
        auto *form = qobject_cast<TfrmBackup *>(&dialog);
        QVERIFY(form);
        offered = true;
        tlsByDefault = form->cbTls->isChecked();
        QVERIFY(form->sublinearGrid->rowCount() >= 1);
        QCOMPARE(form->sublinearGrid->item(0, 0)->text(), QStringLiteral("TL_KJV"));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
            form->frameGeometry().topLeft()));
        form->folderEdit->setText(folder);
        QTest::keyClicks(form->edServer, QStringLiteral("backup.example.org"));
        QTest::keyClicks(form->edUser, QStringLiteral("anna"));
        QTest::mouseClick(form->localBackupButton, Qt::LeftButton);
        QVERIFY(form->logView->toPlainText().contains(QStringLiteral("Ready.")));
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    };
    s.stop();
    QVERIFY(offered);
    s.start();
    QVERIFY(s.ok());
    QVERIFY(tlsByDefault);
    const QStringList zips = QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files);
    QCOMPARE(zips.size(), 1);
    QVERIFY2(zips.first().startsWith(QStringLiteral("(SBLGNT)_TL_KJV_")), qPrintable(zips.first()));

    // The server and user are kept for the next upload; no password is written anywhere.
    const UploadSettings u = ReadUploadSettings(s.app->store());
    QCOMPARE(u.host, QStringLiteral("backup.example.org"));
    QCOMPARE(u.user, QStringLiteral("anna"));
    QVERIFY(u.requireTls);
    QDirIterator it(s.configDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().toLower().contains("password"), qPrintable(f.fileName()));
    }

    // Backed up, the next exit asks nothing.
    offered = false;
    s.stop();
    QVERIFY(!offered);
}

QTEST_MAIN(TstFormsBackup)
#include "tst_forms_backup.moc"
