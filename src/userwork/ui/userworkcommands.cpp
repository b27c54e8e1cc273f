#include "userwork/ui/userworkcommands.h"

#include "core/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QWidget>

namespace zep {

namespace {

const QString kFilter = QStringLiteral("My work (*.jsonl);;All files (*)");

} // namespace

UserWorkCommands::UserWorkCommands(QWidget *window, const AppDirs &dirs, MessageSink &messages,
                                   Hooks hooks)
    : QObject(window), m_window(window), m_dirs(dirs), m_messages(messages),
      m_hooks(std::move(hooks))
{
    m_export = new QAction(QStringLiteral("Export my work..."), this);
    m_export->setObjectName(QStringLiteral("act_ExportMyWork"));
    m_export->setStatusTip(QStringLiteral(
        "Writes your edited renderings, notes and bookmarks to one file that survives a rebuild"));
    m_import = new QAction(QStringLiteral("Import my work..."), this);
    m_import->setObjectName(QStringLiteral("act_ImportMyWork"));
    m_import->setStatusTip(QStringLiteral("Applies a file of your work to this program directory"));
    connect(m_export, &QAction::triggered, this, &UserWorkCommands::exportWork);
    connect(m_import, &QAction::triggered, this, &UserWorkCommands::importWork);
}

void UserWorkCommands::addTo(QMenu *menu)
{
    menu->addSeparator();
    menu->addAction(m_export);
    menu->addAction(m_import);
}

QString UserWorkCommands::chooseFile(bool save)
{
    // Not the platform's dialog: the same one everywhere, and one a test can answer.
    QFileDialog dialog(m_window,
                       save ? QStringLiteral("Export my work") : QStringLiteral("Import my work"),
                       QDir::homePath(), kFilter);
    dialog.setObjectName(QStringLiteral("userWorkFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        dialog.setDefaultSuffix(QStringLiteral("jsonl"));
        dialog.selectFile(QStringLiteral("my-work.jsonl"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool UserWorkCommands::exportTo(const QString &path)
{
    UserWork work(m_dirs, m_messages);
    UserWorkSummary summary;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = work.exportTo(
        path, m_hooks.bookmarks ? m_hooks.bookmarks() : QList<TPassageRef>(), &summary);
    QApplication::restoreOverrideCursor();
    if (ok)
        m_messages.information(userWorkSummaryText(summary, path));
    return ok;
}

std::optional<UserWorkReport> UserWorkCommands::importFrom(const QString &path)
{
    UserWork work(m_dirs, m_messages);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<UserWorkReport> report =
        work.importFrom(path, m_hooks.bookmarks ? m_hooks.bookmarks() : QList<TPassageRef>());
    QApplication::restoreOverrideCursor();
    if (!report)
        return report;
    if (m_hooks.addBookmarks && !report->newBookmarks.isEmpty())
        m_hooks.addBookmarks(report->newBookmarks);
    if (report->placed > 0 && m_hooks.reload)
        m_hooks.reload();
    const QString text = userWorkReportText(*report);
    if (report->notPlaced.isEmpty() && report->allSaved)
        m_messages.information(text);
    else
        m_messages.warning(text);
    return report;
}

void UserWorkCommands::exportWork()
{
    const QString path = chooseFile(true);
    if (!path.isEmpty())
        exportTo(path);
}

void UserWorkCommands::importWork()
{
    const QString path = chooseFile(false);
    if (!path.isEmpty())
        importFrom(path);
}

} // namespace zep
