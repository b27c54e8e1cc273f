#include "tools/ui/frmbackup.h"

#include "app/settings.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "textdb/fileutil.h"
#include "textdb/intlin.h"
#include "tools/backup.h"
#include "tools/keyring.h"
#include "tools/ui/workprogress.h"
#include "tools/upload.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace zep {

namespace {

constexpr int kColumns = 5;

QString gridDate(double stored)
{
    if (stored == 0)
        return {}; // never
    return fromStoredDateTime(stored).toLocalTime().toString(QStringLiteral("dd-MM-yy  hh:mm"));
}

// The client's reports, from the worker thread: texts go to the window's thread, the
// progress into the work's control, which the window shows.
class MemoObserver : public UploadObserver
{
public:
    MemoObserver(std::function<void(std::function<void()>)> post,
                 std::function<void(const QString &)> add,
                 std::function<void(const QString &)> rewrite, WorkControl &control)
        : m_post(std::move(post)), m_add(std::move(add)), m_rewrite(std::move(rewrite)),
          m_control(control)
    {
    }
    void status(const QString &text) override
    {
        m_post([add = m_add, text] { add(text); });
    }
    void transferStarted(const QString &name) override
    {
        m_control.step(0);
        m_percent = -1;
        m_post([add = m_add, name] {
            add(QStringLiteral("Upload ") + name);
            add(QString());
        });
    }
    void transferProgress(qint64 sent, qint64 total) override
    {
        const int percent = total > 0 ? int(sent * 100 / total) : 0;
        m_control.step(percent);
        if (percent == m_percent)
            return;
        m_percent = percent;
        m_post([rewrite = m_rewrite, percent] {
            rewrite(QString::number(percent) + QLatin1Char('%'));
        });
    }
    bool cancelled() override { return m_control.cancelled(); }

private:
    std::function<void(std::function<void()>)> m_post;
    std::function<void(const QString &)> m_add;
    std::function<void(const QString &)> m_rewrite;
    WorkControl &m_control;
    int m_percent = -1;
};

} // namespace

TfrmBackup::TfrmBackup(TintLin &intLin, TSettings &settings, SettingsStore &store,
                       MessageSink &messages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_lin(intLin), m_settings(settings),
      m_store(store), m_messages(messages)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup Manager"));

    sublinearGrid = new QTableWidget(0, kColumns, this);
    sublinearGrid->setObjectName(QStringLiteral("sublinearGrid"));
    sublinearGrid->setHorizontalHeaderLabels(
        {QStringLiteral("edited sublinear"), QStringLiteral("edit count"),
         QStringLiteral("last Local"), QStringLiteral("last upload"), QStringLiteral("last edit")});
    const int widths[kColumns] = {165, 64, 90, 90, 86};
    for (int c = 0; c < kColumns; ++c)
        sublinearGrid->setColumnWidth(c, widths[c]);
    sublinearGrid->verticalHeader()->hide();
    sublinearGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    sublinearGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sublinearGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    showAllBox = new QCheckBox(QStringLiteral("show all"), this);
    showAllBox->setObjectName(QStringLiteral("showAllBox"));
    dateInNameBox = new QCheckBox(QStringLiteral("add date to Zip name"), this);
    dateInNameBox->setObjectName(QStringLiteral("dateInNameBox"));
    dateInNameBox->setChecked(true);
    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    browseButton = new QPushButton(QStringLiteral("browse..."), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    localBackupButton = new QPushButton(QStringLiteral("Local backup"), this);
    localBackupButton->setObjectName(QStringLiteral("localBackupButton"));
    uploadButton = new QPushButton(QStringLiteral("Upload"), this);
    uploadButton->setObjectName(QStringLiteral("uploadButton"));
    logView = new QPlainTextEdit(this);
    logView->setObjectName(QStringLiteral("logView"));
    logView->setReadOnly(true);

    auto *checks = new QHBoxLayout;
    checks->addWidget(showAllBox);
    checks->addWidget(dateInNameBox);
    checks->addStretch();
    auto *folder = new QHBoxLayout;
    folder->addWidget(folderEdit, 1);
    folder->addWidget(browseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(localBackupButton);
    buttons->addWidget(uploadButton);
    buttons->addStretch();
    auto *server = new QGroupBox(QStringLiteral("Upload server"), this);
    edServer = new QLineEdit(server);
    edServer->setObjectName(QStringLiteral("edServer"));
    edPort = new QLineEdit(server);
    edPort->setObjectName(QStringLiteral("edPort"));
    edPort->setValidator(new QIntValidator(1, 65535, edPort));
    edUser = new QLineEdit(server);
    edUser->setObjectName(QStringLiteral("edUser"));
    cbTls = new QCheckBox(QStringLiteral("TLS required"), server);
    cbTls->setObjectName(QStringLiteral("cbTls"));
    auto *serverLay = new QFormLayout(server);
    serverLay->addRow(QStringLiteral("Server"), edServer);
    serverLay->addRow(QStringLiteral("Port"), edPort);
    serverLay->addRow(QStringLiteral("User"), edUser);
    serverLay->addRow(QString(), cbTls);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    m_work = new WorkProgress(progressBar, btnCancel, this);
    connect(progressBar, &QProgressBar::valueChanged, this, [this](int percent) {
        if (m_percentInMemo)
            rewriteLastLine(QString::number(percent) + QLatin1Char('%'));
    });
    auto *main = new QVBoxLayout(this);
    main->addWidget(sublinearGrid, 3);
    main->addLayout(checks);
    main->addLayout(folder);
    main->addWidget(server);
    main->addLayout(buttons);
    main->addWidget(progressBar);
    main->addWidget(logView, 2);
    resize(sizeHint().expandedTo(QSize(560, 480)));
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (storeUploadSettings())
            accept();
    });
    for (QLineEdit *e : {edServer, edPort, edUser})
        connect(e, &QLineEdit::editingFinished, this, [this] { storeUploadSettings(); });
    connect(cbTls, &QCheckBox::toggled, this, [this] { storeUploadSettings(); });

    connect(showAllBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on) // unchecking leaves the grid as it is
            ListAllSublinears();
    });
    connect(browseButton, &QPushButton::clicked, this, &TfrmBackup::Browse);
    connect(localBackupButton, &QPushButton::clicked, this, &TfrmBackup::LocalBackup);
    connect(uploadButton, &QPushButton::clicked, this, [this] { Upload(); });
}

TfrmBackup::~TfrmBackup() = default;

void TfrmBackup::showEvent(QShowEvent *event)
{
    folderEdit->setText(m_settings.LocalBackupDir);
    loadUploadSettings();
    QDialog::showEvent(event);
}

bool TfrmBackup::busy() const
{
    return m_work->running();
}

void TfrmBackup::reject()
{
    // Esc while archives are written or sent stops that work; the form stays.
    if (busy()) {
        m_work->cancel();
        return;
    }
    QDialog::reject();
}

void TfrmBackup::closeEvent(QCloseEvent *event)
{
    if (busy()) {
        m_work->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmBackup::loadUploadSettings()
{
    const UploadSettings u = ReadUploadSettings(m_store);
    m_uploadFieldsShown = true;
    const QSignalBlocker block(cbTls);
    edServer->setText(u.host);
    edPort->setText(QString::number(u.port));
    edUser->setText(u.user);
    cbTls->setChecked(u.requireTls);
}

bool TfrmBackup::storeUploadSettings()
{
    // Fields never filled from the settings hold nothing to keep.
    if (!m_uploadFieldsShown)
        return true;
    UploadSettings u = ReadUploadSettings(m_store);
    const QString host = edServer->text().trimmed();
    if (!host.isEmpty() && !validUploadHost(host)) {
        m_messages.warning(QStringLiteral("The server is a host name or address only: ") + host);
        return false;
    }
    const int port = edPort->text().toInt();
    const UploadSettings before = u;
    u.host = host;
    u.port = port > 0 ? port : 21;
    u.user = edUser->text().trimmed();
    u.requireTls = cbTls->isChecked();
    if (u.host == before.host && u.port == before.port && u.user == before.user &&
        u.requireTls == before.requireTls)
        return true;
    QString error;
    if (!WriteUploadSettings(m_store, u, &error)) {
        m_messages.error(QStringLiteral("Write Error ") + error);
        return false;
    }
    return true;
}

void TfrmBackup::fillRow(int row, int slot)
{
    const Tsubl &s = m_lin.Wl.slot(slot);
    const QDateTime changed = lastChange(m_lin, slot);
    const QString texts[kColumns] = {
        baseNameUpToDot(s.fileName),
        QString::number(s.editCount),
        gridDate(s.lastLB),
        gridDate(s.lastUB),
        changed.isValid() ? changed.toLocalTime().toString(QStringLiteral("dd-MM-yy  hh:mm"))
                          : QString(),
    };
    for (int c = 0; c < kColumns; ++c) {
        QTableWidgetItem *item = sublinearGrid->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            sublinearGrid->setItem(row, c, item);
        }
        item->setText(texts[c]);
        item->setData(Qt::UserRole, slot);
    }
}

void TfrmBackup::fillGrid(bool editedOnly)
{
    sublinearGrid->clearSelection();
    sublinearGrid->setRowCount(0);
    const int loaded = qMin<int>(m_lin.Wl.count, kMaxWordLists);
    for (int s = 1; s < loaded; ++s) {
        if (editedOnly && m_lin.Wl.slot(s).editCount <= 0)
            continue;
        const int row = sublinearGrid->rowCount();
        sublinearGrid->insertRow(row);
        fillRow(row, s);
    }
    fitColumns();
}

void TfrmBackup::fitColumns()
{
    // The dates must show whole in the font in use.
    for (int c = 0; c < kColumns; ++c) {
        const int given = sublinearGrid->columnWidth(c);
        sublinearGrid->resizeColumnToContents(c);
        if (sublinearGrid->columnWidth(c) < given)
            sublinearGrid->setColumnWidth(c, given);
    }
}

bool TfrmBackup::ListEditedSublinears()
{
    fillGrid(true);
    sublinearGrid->selectAll();
    return sublinearGrid->rowCount() > 0;
}

void TfrmBackup::ListAllSublinears()
{
    fillGrid(false);
}

void TfrmBackup::log(const QString &line)
{
    logView->appendPlainText(line);
}

void TfrmBackup::rewriteLastLine(const QString &line)
{
    QTextCursor cursor(logView->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
}

void TfrmBackup::setBusy(bool busy)
{
    uploadButton->setEnabled(!busy);
    localBackupButton->setEnabled(!busy);
    browseButton->setEnabled(!busy);
    btnClose->setEnabled(!busy);
}

QString TfrmBackup::stagingFolder() const
{
    return m_lin.DataDir + QStringLiteral("zipped");
}

QList<int> TfrmBackup::ZipSelected(const QString &folder, bool forUpload)
{
    QList<int> written;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        m_messages.error(QStringLiteral("Cannot create Directory ") + folder);
        return written;
    }
    const bool ownWork = !m_work->running();
    if (ownWork)
        m_work->begin();
    struct Built
    {
        int row = 0;
        int slot = 0;
        QString path;
        QByteArray bytes;
    };
    QList<Built> built;
    const QDir target(folder);
    const QString mainText = m_lin.Wl.slot(0).fileName;
    const int rows = sublinearGrid->rowCount();
    for (int row = 0; row < rows && !m_work->cancelled(); ++row) {
        QTableWidgetItem *first = sublinearGrid->item(row, 0);
        if (!first || !first->isSelected())
            continue;
        bool ok = false;
        const int slot = first->data(Qt::UserRole).toInt(&ok);
        if (!ok || slot < 1 || slot >= m_lin.Wl.count || slot >= kMaxWordLists)
            continue;
        const QString name = baseNameUpToDot(m_lin.Wl.slot(slot).fileName);
        log(QStringLiteral("zipping: ") + name + QStringLiteral(".*"));
        Built b{row,
                slot,
                target.filePath(BackupArchiveName(mainText, name, lastChange(m_lin, slot),
                                                  dateInNameBox->isChecked())),
                {}};
        QStringList files;
        for (const QString &f : SublinearFiles(m_lin.DataDir, name))
            files << m_lin.DataDir + f;
        log(QString());
        m_percentInMemo = true;
        QString error;
        bool saved = false;
        m_work->runInThread([&](WorkControl &control) {
            saved = BuildZipArchive(
                files, b.bytes, &error, [&control](int percent) { control.step(percent); },
                [&control] { return control.cancelled(); });
        });
        m_percentInMemo = false;
        if (m_work->cancelled())
            break;
        if (!saved) {
            // The sublinear keeps its bookkeeping: nothing was backed up.
            rewriteLastLine(error);
            m_messages.error(QStringLiteral("Write Error ") + b.path);
            continue;
        }
        rewriteLastLine(QStringLiteral("100%"));
        built << b;
    }
    if (m_work->cancelled()) {
        // Nothing was written yet: the folder keeps its earlier archives.
        log(cancelledNothingChanged());
        if (ownWork)
            m_work->end();
        return written;
    }
    for (const Built &b : std::as_const(built)) {
        QString error;
        if (!writeFileAtomically(b.path, b.bytes, &error)) {
            m_messages.error(QStringLiteral("Write Error ") + b.path);
            continue;
        }
        if (!forUpload)
            RecordBackup(m_lin, b.slot, BackupKind::Local, QDateTime::currentDateTime());
        fillRow(b.row, b.slot);
        written << b.slot;
    }
    fitColumns();
    if (ownWork)
        m_work->end();
    return written;
}

void TfrmBackup::LocalBackup()
{
    if (busy())
        return;
    setBusy(true);
    m_settings.LocalBackupDir = folderEdit->text();
    ZipSelected(m_settings.LocalBackupDir, false);
    log(QStringLiteral("Ready."));
    setBusy(false);
}

void TfrmBackup::Browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Backup location"), folderEdit->text());
    if (chosen.size() > 2)
        folderEdit->setText(chosen);
    m_settings.LocalBackupDir = folderEdit->text();
}

std::optional<QString> TfrmBackup::askPassword(const UploadSettings &settings)
{
    if (m_password)
        return m_password(settings);
    const QString key = uploadPasswordKey(settings);
    if (std::optional<QString> stored = readKeyringPassword(key))
        return stored;
    bool ok = false;
    const QString typed =
        QInputDialog::getText(this, QStringLiteral("Upload"),
                              QStringLiteral("Password for ") + settings.user +
                                  QStringLiteral(" at ") + settings.host + QLatin1Char(':'),
                              QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    storeKeyringPassword(key, typed); // without a keyring it is asked for again next time
    return typed;
}

bool TfrmBackup::plainPasswordAccepted(const UploadSettings &settings)
{
    if (settings.requireTls || m_plainAccepted)
        return true;
    // Asked once a run: whoever turned TLS off knows after the first answer.
    m_plainAccepted = m_messages.confirm(
        QStringLiteral("RequireTLS is off: the password for ") + settings.user +
        QStringLiteral(" at ") + settings.host +
        QStringLiteral(" would be sent unencrypted, readable by anyone on the way.\n"
                       "Send it without encryption?"));
    return m_plainAccepted;
}

bool TfrmBackup::Upload()
{
    if (busy())
        return false;
    setBusy(true);
    m_work->begin();
    // Every way out of the upload leaves the form idle again.
    auto finish = [this](bool ok) {
        m_work->end();
        setBusy(false);
        return ok;
    };
    const QString staging = stagingFolder();
    const QDir dir(staging);
    const QStringList zipFilter{QStringLiteral("*.zip")};
    if (dir.exists())
        for (const QString &old : dir.entryList(zipFilter, QDir::Files))
            DeleteFileOrReport(dir.filePath(old), m_messages); // the upload goes on regardless

    // Archive name -> slot, so only what reached the server is recorded as uploaded.
    QMap<QString, int> slotOf;
    const QString mainText = m_lin.Wl.slot(0).fileName;
    const QList<int> zipped = ZipSelected(staging, true);
    if (m_work->cancelled())
        return finish(false);
    for (int slot : zipped)
        slotOf.insert(BackupArchiveName(mainText, m_lin.Wl.slot(slot).fileName,
                                        lastChange(m_lin, slot), dateInNameBox->isChecked()),
                      slot);
    QCoreApplication::processEvents();

    QStringList paths;
    for (const QString &f : QDir(staging).entryList(zipFilter, QDir::Files, QDir::Name))
        paths << QDir(staging).filePath(f);
    if (paths.isEmpty()) {
        log(QStringLiteral("Ready."));
        return finish(true);
    }

    if (!storeUploadSettings())
        return finish(false);
    UploadSettings settings = ReadUploadSettings(m_store);
    settings.maxBytesPerSecond = uploadRateLimit;
    QString password;
    if (!settings.user.isEmpty()) {
        if (!plainPasswordAccepted(settings)) {
            log(QStringLiteral("Upload cancelled."));
            return finish(false);
        }
        const std::optional<QString> given = askPassword(settings);
        if (!given) {
            log(QStringLiteral("Upload cancelled."));
            return finish(false);
        }
        password = *given;
    }
    MemoObserver observer(
        [this](std::function<void()> call) {
            QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
        },
        [this](const QString &l) { log(l); }, [this](const QString &l) { rewriteLastLine(l); },
        m_work->control());
    UploadResult result;
    m_work->runInThread(
        [&](WorkControl &) { result = UploadFiles(settings, password, paths, &observer); });
    // Reports still on their way belong to this upload.
    QCoreApplication::processEvents();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &name : std::as_const(result.sent)) {
        const auto it = slotOf.constFind(name);
        if (it != slotOf.constEnd())
            RecordBackup(m_lin, it.value(), BackupKind::Upload, now);
    }
    // Refresh the rows the upload recorded.
    for (int row = 0; row < sublinearGrid->rowCount(); ++row)
        if (QTableWidgetItem *first = sublinearGrid->item(row, 0))
            fillRow(row, first->data(Qt::UserRole).toInt());
    fitColumns();
    if (result.cancelled) {
        log(QStringLiteral("Upload cancelled: the server keeps its earlier file."));
    } else if (!result.ok) {
        log(QStringLiteral("Upload failed: ") + result.error);
        m_messages.error(QStringLiteral("Upload failed: ") + result.error);
    }
    log(QStringLiteral("Ready."));
    return finish(result.ok);
}

bool TfrmBackup::offerAtExit(const QRect &mainWindowFrame)
{
    if (!ListEditedSublinears())
        return false;
    // A window's position is that of its frame.
    QPoint at(mainWindowFrame.right() - frameGeometry().width() + 1, mainWindowFrame.top());
    // The title bar stays on the screen, whatever the main window's place.
    if (const QScreen *sc = QGuiApplication::screenAt(mainWindowFrame.center())
                                ? QGuiApplication::screenAt(mainWindowFrame.center())
                                : QGuiApplication::primaryScreen()) {
        const QRect area = sc->availableGeometry();
        at.setX(qBound(area.left(), at.x(),
                       qMax(area.left(), area.right() - frameGeometry().width() + 1)));
        at.setY(qBound(area.top(), at.y(),
                       qMax(area.top(), area.bottom() - frameGeometry().height() + 1)));
    }
    move(at);
    exec();
    QCoreApplication::processEvents();
    return true;
}

} // namespace zep
