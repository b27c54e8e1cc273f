#pragma once

#include "core/appdirs.h"
#include "textdb/passageref.h"
#include "userwork/userwork.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace zep {

class MessageSink;

// "Export my work..." and "Import my work..." of the main window's File menu: a file dialog,
// then the user-work file written or applied; the import's report goes to a message box.
class UserWorkCommands : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<QList<TPassageRef>()> bookmarks;                // the window's list
        std::function<void(const QList<TPassageRef> &)> addBookmarks; // imported ones
        std::function<void()> reload; // the files changed under the window: read them again
    };

    UserWorkCommands(QWidget *window, const AppDirs &dirs, MessageSink &messages, Hooks hooks);

    // Adds both commands to `menu`.
    void addTo(QMenu *menu);
    QAction *exportAction() const { return m_export; }
    QAction *importAction() const { return m_import; }

    // The commands without their dialogs.
    bool exportTo(const QString &path);
    std::optional<UserWorkReport> importFrom(const QString &path);

public Q_SLOTS:
    void exportWork();
    void importWork();

private:
    QString chooseFile(bool save);

    QWidget *m_window;
    AppDirs m_dirs;
    MessageSink &m_messages;
    Hooks m_hooks;
    QAction *m_export = nullptr;
    QAction *m_import = nullptr;
};

} // namespace zep
