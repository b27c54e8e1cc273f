// Prints a passage of a program directory's data with two translation columns to a PDF file,
// for looking at the pages (pdftoppm turns them into pictures).
// usage: print_shot_print <program dir> <settings dir> <pdf or png> [START] [END]
// A png file gets the first page as the preview draws it; a name ending in "form.png" the
// print form.
// Run it under a virtual X server (xvfb-run) so that the real platform draws the fonts.

#include "app/appcontext.h"
#include "app/startup.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/guistartup.h"
#include "print/print1.h"
#include "print/ui/frmprint.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QPdfWriter>

#include <cstdio>

using namespace zep;

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <program dir> <settings dir> <pdf or png> [START] [END]\n",
                     argv[0]);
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
    TranslationSlots &slots = main.translationSlots();
    TPrint1 print(*app.IntLin, *app.Settings, &slots);
    QList<TPrintColumn> columns;
    for (int s = 1; s <= std::min(2, slots.count()); ++s)
        columns.append({slots.names().value(s - 1), TtrnNote::Translation, s});
    print.setColumns(columns);
    const auto a = ParsePassage(args.size() > 4 ? args[4] : QStringLiteral("MAT 5:1"));
    const auto b = ParsePassage(args.size() > 5 ? args[5] : QStringLiteral("MAT 5:20"));
    if (!a || !b || !print.setRange(*a, *b)) {
        std::fprintf(stderr, "range not in the main text\n");
        return 1;
    }
    if (args[3].endsWith(QStringLiteral("form.png"))) {
        // The print form itself.
        TFrmPrint form(print, *app.Settings);
        form.showForm(*a, *b);
        qapp.processEvents();
        const bool saved = form.grab().save(args[3]);
        std::printf("%s\n", saved ? qPrintable(args[3]) : "not saved");
        return saved ? 0 : 1;
    }
    if (args[3].endsWith(QStringLiteral(".png"))) {
        // The first page as the preview draws it, at a quarter of the printer's pixels.
        print.beginPreview(QSize(5100, 6600), 600, 0.25);
        const bool made = print.previewNextPage();
        const bool saved = made && print.previewImage().save(args[3]);
        print.endJob();
        std::printf("%s\n", saved ? qPrintable(args[3]) : "no page");
        return saved ? 0 : 1;
    }
    QPdfWriter pdf(args[3]);
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setTitle(QStringLiteral("shot"));
    const int pages = print.printTo(pdf);
    std::printf("%d pages to %s\n", pages, qPrintable(args[3]));
    return pages > 0 ? 0 : 1;
}
