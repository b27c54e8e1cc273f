#include "app/settings.h"
#include "app/settingsaccess.h"
#include "cli/toolcommand.h"
#include "cli/toolcommands.h"
#include "cli/tooldatabase.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "userwork/userwork.h"

#include <QTextStream>

namespace zep {

namespace {

bool takeFile(ToolInvocation &inv, const char *command, QString &path)
{
    if (inv.args.size() != 1 || inv.args.first().startsWith(QLatin1String("--"))) {
        inv.messages.error(
            QStringLiteral("usage: zephalon-tool %1 FILE").arg(QLatin1String(command)));
        return false;
    }
    path = inv.args.first();
    return true;
}

// The bookmarks of the user's main settings; none before the program's first start.
QList<TPassageRef> storedBookmarks(SettingsAccess &access)
{
    if (!access.mainExists())
        return {};
    TSettings settings;
    settings.ReadRangesAndFonts(access.OpenMain(false));
    return settings.bookmarks;
}

// Adds `added` after the stored bookmarks, as far as the list has room; what does not fit or
// has no settings to go to is reported.
void storeBookmarks(SettingsAccess &access, const QList<TPassageRef> &added, UserWorkReport &report)
{
    if (added.isEmpty())
        return;
    if (!access.mainExists()) {
        for (const TPassageRef &p : added)
            report.notPlaced << QStringLiteral("bookmark %1 %2:%3: there are no settings yet; "
                                               "start the program once")
                                    .arg(p.Bks)
                                    .arg(p.Chapter)
                                    .arg(p.Verse);
        report.placed -= int(added.size());
        return;
    }
    IniFile ini = access.OpenMain(false);
    QList<TPassageRef> list = storedBookmarks(access);
    for (const TPassageRef &p : added) {
        if (list.size() >= kMaxBookmarks) {
            report.notPlaced << QStringLiteral("bookmark %1 %2:%3: the list holds %4 bookmarks")
                                    .arg(p.Bks)
                                    .arg(p.Chapter)
                                    .arg(p.Verse)
                                    .arg(kMaxBookmarks);
            --report.placed;
            continue;
        }
        list << p;
    }
    for (int i = 1; i <= kMaxBookmarks; ++i) {
        const QString n = QString::number(i);
        if (i <= list.size()) {
            ini.writeString(QStringLiteral("Bookmarks"), n + QStringLiteral("bks"),
                            list[i - 1].Bks);
            ini.writeInteger(QStringLiteral("Bookmarks"), n + QStringLiteral("cr"),
                             list[i - 1].Chapter);
            ini.writeInteger(QStringLiteral("Bookmarks"), n + QStringLiteral("vs"),
                             list[i - 1].Verse);
        } else if (i == list.size() + 1) {
            ini.writeString(QStringLiteral("Bookmarks"), n + QStringLiteral("bks"), QString());
        }
    }
    QString error;
    if (!SettingsAccess::Close(ini, &error)) {
        report.allSaved = false;
        report.notPlaced << QStringLiteral("bookmarks: Write Error ") + ini.path() +
                                QStringLiteral(" ") + error;
    }
}

} // namespace

// Writes the user's work (edited renderings, verse and Strong notes, bookmarks) to FILE.
int runExportWorkCommand(ToolInvocation &inv)
{
    QString path;
    if (!takeFile(inv, "export-work", path))
        return 2;
    ToolDatabase db(inv);
    UserWork work(db.dirs(), inv.messages);
    UserWorkSummary summary;
    if (!work.exportTo(path, storedBookmarks(db.app().access()), &summary))
        return 1;
    inv.out << userWorkSummaryText(summary, path) << "\n";
    return 0;
}

// Applies FILE to the program directory and prints what could not be placed.
int runImportWorkCommand(ToolInvocation &inv)
{
    QString path;
    if (!takeFile(inv, "import-work", path))
        return 2;
    ToolDatabase db(inv);
    SettingsAccess &access = db.app().access();
    UserWork work(db.dirs(), inv.messages);
    std::optional<UserWorkReport> report = work.importFrom(path, storedBookmarks(access));
    if (!report)
        return 1;
    storeBookmarks(access, report->newBookmarks, *report);
    inv.out << userWorkReportText(*report, int(report->notPlaced.size())) << "\n";
    return report->allSaved ? (report->notPlaced.isEmpty() ? 0 : 3) : 1;
}

} // namespace zep
