#pragma once

#include "app/appcontext.h"
#include "app/startup.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/frmzepsplash.h"
#include "mainwin/guistartup.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace zep::test {

// Types text as a keyboard layout of its script does: one key event per character.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Copies a directory tree; the scenarios edit their own copy of the default data.
inline bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + src.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// The program as a new user starts it: the default data (a copy), an empty settings directory,
// the real start-up sequence and the real main window. restart() ends the session's program the
// way the user quits it and starts it again on the same directories.
struct ScenarioSession
{
    QTemporaryDir tmp;
    QString programDir = tmp.filePath(QStringLiteral("prog"));
    QString configDir = tmp.filePath(QStringLiteral("config"));
    RecordingMessageSink messages;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<GuiStartupHooks> hooks;
    StartupResult result = StartupResult::Terminate;
    // 1: the program runs as the first copy without a socket of its own; 0: it claims its
    // number and listens as the real program does (in the test's own runtime directory).
    int instanceNo = 1;

    explicit ScenarioSession(int instance = 1) : instanceNo(instance)
    {
        const QString data = qEnvironmentVariable("ZEP_DEFAULT_DATA");
        if (data.isEmpty() || !copyTree(data, programDir))
            return;
        start();
    }
    ~ScenarioSession() { stop(); }

    void start()
    {
        app =
            std::make_unique<AppContext>(messages, AppDirs::fromProgramDir(programDir), configDir);
        hooks = std::make_unique<GuiStartupHooks>();
        result = runStartup(*app, *hooks, instanceNo);
        // The user clicks the fading splash away: it would otherwise take the mouse over the
        // middle of the main window for two seconds, longer on a slow machine.
        if (ok() && hooks->splash() && hooks->splash()->isVisible())
            QTest::mouseClick(hooks->splash(), Qt::LeftButton);
    }
    // What the user does with the backup form the exit sequence offers after edits; the
    // form is closed afterwards (declined when this is empty).
    std::function<void(QDialog &)> onBackupOffer;

    // Quits as the user does (File › Exit), so the exit sequence writes what it writes.
    void stop()
    {
        if (ok()) {
            QTimer offer;
            offer.setInterval(10);
            QObject::connect(&offer, &QTimer::timeout, [this] {
                auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!form || form->objectName() != QStringLiteral("frmBackup"))
                    return;
                if (onBackupOffer)
                    onBackupOffer(*form);
                if (form->isVisible())
                    form->reject();
            });
            offer.start();
            if (QAction *exit = action(QStringLiteral("act_Exit")))
                exit->trigger();
            offer.stop();
        }
        hooks.reset();
        app.reset();
    }
    void restart()
    {
        stop();
        start();
    }

    bool ok() const { return app && result == StartupResult::Ready && hooks->mainWindow(); }
    TFrmZEPMain &main() { return *hooks->mainWindow(); }
    QAction *action(const QString &name) { return main().findChild<QAction *>(name); }
    QString passageLabel()
    {
        auto *l = main().findChild<QLabel *>(QStringLiteral("lblPassage"));
        return l ? l->text() : QString();
    }
};

} // namespace zep::test
