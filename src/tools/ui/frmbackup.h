#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace zep {

class MessageSink;
class SettingsStore;
class TSettings;
class TintLin;
class WorkProgress;
struct UploadSettings;

// "Backup Manager": packs the files of chosen sublinears into one zip archive each, into the
// local backup folder or into the data directory's "zipped" folder for the upload, and keeps
// the per-sublinear edit bookkeeping.
class TfrmBackup : public QDialog
{
    Q_OBJECT
public:
    // The password for an upload; nothing when the user declined.
    using PasswordProvider = std::function<std::optional<QString>(const UploadSettings &)>;

    TfrmBackup(TintLin &intLin, TSettings &settings, SettingsStore &store, MessageSink &messages,
               QWidget *parent = nullptr);
    ~TfrmBackup() override;

    // Fills the grid with the sublinears that have edits since their last backup and selects
    // them all; true when there was one.
    bool ListEditedSublinears();
    // Fills the grid with every loaded sublinear, none selected.
    void ListAllSublinears();
    // Writes the archive of every selected row into `folder` (created when missing). A local
    // backup records itself at once; for an upload the slots written are returned and are
    // recorded only once the upload has succeeded. Empty when the folder cannot be made or
    // the user cancelled: the archives are compressed first and written only when all are
    // done, so a cancel leaves the folder as it was.
    QList<int> ZipSelected(const QString &folder, bool forUpload);

    // The buttons' actions.
    void LocalBackup();
    // True when every archive reached the server.
    bool Upload();
    void Browse();

    // The exit sequence's offer: when a backup is due the form is placed with its top at the
    // main window's top and its right edge at the main window's right edge and shown modally.
    // True when it was shown.
    bool offerAtExit(const QRect &mainWindowFrame);

    // The staging folder of uploads: DataDir + "zipped".
    QString stagingFolder() const;

    // Defaults to the desktop keyring, then a password dialog (stored in the keyring after).
    void setPasswordProvider(PasswordProvider provider) { m_password = std::move(provider); }

    QTableWidget *sublinearGrid = nullptr;
    QCheckBox *showAllBox = nullptr;    // "show all"
    QCheckBox *dateInNameBox = nullptr; // "add date to Zip name"
    QLineEdit *folderEdit = nullptr;
    QPushButton *browseButton = nullptr;      // "browse..."
    QPushButton *localBackupButton = nullptr; // "Local backup"
    QPushButton *uploadButton = nullptr;      // "Upload"
    QPlainTextEdit *logView = nullptr;
    // Where the upload goes: server, port, user and whether TLS is required (the password
    // is kept in the desktop keyring or asked for, never here).
    QLineEdit *edServer = nullptr;
    QLineEdit *edPort = nullptr;
    QLineEdit *edUser = nullptr;
    QCheckBox *cbTls = nullptr;
    QPushButton *btnClose = nullptr;
    // Progress of the archive being compressed or sent; Cancel (and Esc) stops it.
    QProgressBar *progressBar = nullptr;
    QPushButton *btnCancel = nullptr;
    bool busy() const;
    // Bytes per second an upload may use, 0 for no limit.
    qint64 uploadRateLimit = 0;
    // The server fields into the settings; false (with a message) for a bad server name.
    bool storeUploadSettings();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadUploadSettings();
    void fillGrid(bool editedOnly);
    void fillRow(int row, int slot);
    void fitColumns();
    void log(const QString &line);
    void rewriteLastLine(const QString &line);
    void setBusy(bool busy);
    std::optional<QString> askPassword(const UploadSettings &settings);
    // False when TLS is off and the user would rather not send the password in the clear.
    bool plainPasswordAccepted(const UploadSettings &settings);

    TintLin &m_lin;
    TSettings &m_settings;
    SettingsStore &m_store;
    MessageSink &m_messages;
    PasswordProvider m_password;
    bool m_plainAccepted = false;
    bool m_uploadFieldsShown = false;
    WorkProgress *m_work = nullptr;
    bool m_percentInMemo = false; // the progress also rewrites the log's last line
};

} // namespace zep
