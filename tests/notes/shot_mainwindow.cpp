// Starts the real main window on a program directory, shows two translation columns beside
// the interlinear at a passage and saves a picture of the window.
// usage: notes_shot_mainwindow <program dir> <settings dir> <png> [PASSAGE]
// Run it under a virtual X server (xvfb-run) so that the real platform draws the fonts.

#include "app/appcontext.h"
#include "app/startup.h"
#include "core/messages.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/guistartup.h"
#include "notes/ui/trnnotewin.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>

#include <cstdio>

using namespace zep;

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <program dir> <settings dir> <png> [PASSAGE]\n", argv[0]);
        return 2;
    }
    RecordingMessageSink messages;
    AppContext app(messages, AppDirs::fromProgramDir(args[1]), args[2]);
    GuiStartupHooks hooks;
    if (runStartup(app, hooks, 1) != StartupResult::Ready || !hooks.mainWindow()) {
        std::fprintf(stderr, "start-up failed: %s\n", qPrintable(messages.texts().join('\n')));
        return 1;
    }
    TFrmZEPMain &main = *hooks.mainWindow();
    main.resize(1280, 860);
    TTrnNoteWin *trn = main.trnNoteWin();
    if (!trn) {
        std::fprintf(stderr, "no translations panel in this build\n");
        return 1;
    }
    main.DPanel_TN->show();
    trn->setColumnCount(2);
    trn->setColumnSource(1, 0);
    trn->setColumnSource(2, trn->sources().size() > 1 ? 1 : 0);
    main.resizeDocks({main.DPanel_TN}, {520}, Qt::Horizontal);
    const std::optional<TPassageRef> p =
        ParsePassage(args.size() > 4 ? args[4] : QStringLiteral("MAT 5:3"));
    if (p)
        main.GoToPassage(*p, PassageRefresh::NewPassage, true, true);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) {
        qapp.processEvents();
        QThread::msleep(20);
    }
    if (!main.grab().save(args[3])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    std::printf("%s\n", qPrintable(args[3]));
    return 0;
}
