// Starts the real program on a program directory and saves a picture of its main window.
// usage: mainwin_shot_program <program dir> <settings dir> <png> [--passage P] [--zoom LEVEL]
//        [--rtl] [--layout N] [--translations N] [--search WORD] [--size WxH]
//        [--interlinear-mode TAG] [--interlinear-columns N] [--uncial]
// Run it under a virtual X server (xvfb-run) so that the real platform draws the fonts; give
// it a settings directory of its own so that no user settings are touched.

#include "app/appcontext.h"
#include "app/startup.h"
#include "core/messages.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/guistartup.h"

#include "display/ui/intlinwin.h"

#include "notes/ui/trnnotewin.h"
#include "search/ui/frmsearch.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QThread>

#include <cstdio>

using namespace zep;

namespace {

void settle(QApplication &qapp, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        qapp.processEvents();
        QThread::msleep(20);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <program dir> <settings dir> <png> [options]\n", argv[0]);
        return 2;
    }
    auto option = [&args](const char *name) {
        const int i = int(args.indexOf(QLatin1String(name)));
        return i > 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    RecordingMessageSink messages;
    AppContext app(messages, AppDirs::fromProgramDir(args[1]), args[2]);
    GuiStartupHooks hooks;
    if (runStartup(app, hooks, 1) != StartupResult::Ready || !hooks.mainWindow()) {
        std::fprintf(stderr, "start-up failed: %s\n", qPrintable(messages.texts().join('\n')));
        return 1;
    }
    TFrmZEPMain &main = *hooks.mainWindow();
    const QStringList size = option("--size").split(u'x');
    main.resize(size.size() == 2 ? size[0].toInt() : 1280,
                size.size() == 2 ? size[1].toInt() : 860);
    settle(qapp, 300);
    main.ApplyLayout(
        option("--layout").isEmpty() ? main.currentLayout() : option("--layout").toInt(), true);
    settle(qapp, 200);
    if (const auto p = ParsePassage(option("--passage")))
        main.GoToPassage(*p, PassageRefresh::NewPassage, true, true);
    if (args.contains(QStringLiteral("--rtl")) && main.act_RightToLeft &&
        !main.act_RightToLeft->isChecked())
        main.act_RightToLeft->trigger();
    if (args.contains(QStringLiteral("--uncial")))
        if (auto *uncial = main.findChild<QAction *>(QStringLiteral("Act_UncialKoineFont")))
            uncial->trigger();
    if (TIntLinWin *intLin = main.intLinWin()) {
        if (!option("--interlinear-mode").isEmpty())
            intLin->setLayoutMode(option("--interlinear-mode").toInt());
        if (!option("--interlinear-columns").isEmpty())
            intLin->setColumnCount(option("--interlinear-columns").toInt());
    }
    if (!option("--zoom").isEmpty())
        main.SetZoom(option("--zoom").toInt());
    if (TTrnNoteWin *trn = main.trnNoteWin(); trn && !option("--translations").isEmpty()) {
        const int n = option("--translations").toInt();
        trn->setColumnCount(n);
        for (int c = 1; c <= n; ++c)
            trn->setColumnSource(c, std::min(c - 1, int(trn->sources().size()) - 1));
    }
    if (SearchWindows *sw = main.searchWindows(); sw && !option("--search").isEmpty()) {
        sw->searchForm()->setPage(0);
        sw->searchForm()->queryLine()->setText(option("--search"));
        sw->searchForm()->Search();
        sw->searchForm()->hide();
    }
    settle(qapp, 1500);
    if (!main.grab().save(args[3])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    for (const QString &m : messages.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(m));
    std::printf("%s\n", qPrintable(args[3]));
    return 0;
}
