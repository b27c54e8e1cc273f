#include "app/appcontext.h"
#include "app/startup.h"
#include "core/appdirs.h"
#include "core/settingsstore.h"
#include "core/startuptimeline.h"
#include "firstpaintreport.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/guimessagesink.h"
#include "mainwin/guistartup.h"
#include "mainwin/termsignal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The benchmark's start time comes in the variable that asks for the report.
    if (FirstPaintReport::asked())
        zep::StartupTimeline::enable(
            qEnvironmentVariable("ZEPHALON_REPORT_FIRST_PAINT").toLongLong());
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zephalon"));
    QApplication::setQuitOnLastWindowClosed(false);
    zep::StartupTimeline::mark(QStringLiteral("QApplication"));
    FirstPaintReport::installIfAsked([] {
        zep::StartupTimeline::mark(QStringLiteral("shown to first paint"));
        zep::StartupTimeline::print(stdout);
    });

    zep::GuiMessageSink messages;
    zep::AppContext app(messages, zep::AppDirs::resolve(QCoreApplication::applicationDirPath()),
                        zep::SettingsStore::defaultRoot());
    zep::GuiStartupHooks hooks;
    // A logout or kill runs the exit sequence, so nothing the user changed is lost.
    zep::TerminationNotifier termination;

    const zep::StartupResult started = zep::runStartup(app, hooks);
    if (hooks.mainWindow())
        messages.setParent(hooks.mainWindow());
    int rc = 1;
    if (started == zep::StartupResult::Ready && !app.TerminateRequested) {
        auto closeMain = [&hooks] {
            if (hooks.mainWindow())
                hooks.mainWindow()->close();
        };
        QObject::connect(&termination, &zep::TerminationNotifier::terminationRequested, &qapp,
                         closeMain);
        if (termination.requested())
            closeMain();
        else
            rc = QApplication::exec();
        if (termination.requested())
            rc = 0;
    }
    zep::closeDown(app, hooks);
    return rc;
}
