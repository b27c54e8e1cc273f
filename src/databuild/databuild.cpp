#include "databuild/databuild.h"

#include "core/appdirs.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/version.h"
#include "databuild/buildcontext.h"
#include "databuild/buildparts.h"
#include "databuild/kjvlinks.h"
#include "databuild/kjvosis.h"
#include "databuild/maintext.h"
#include "databuild/presets.h"
#include "databuild/swordsource.h"
#include "databuild/translations.h"

#include "databuild/strongnotes.h"
#include "userwork/userwork.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <future>
#include <memory>

namespace zep {

namespace {

// What the build depends on: program version, the sources and the shipped files, each with
// size and modification time.
QByteArray stampFor(const DataBuildOptions &o)
{
    QStringList lines;
    lines << QStringLiteral("version ") + versionString();
    auto add = [&lines](const QString &path) {
        const QFileInfo fi(path);
        if (fi.isDir()) {
            QStringList files;
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            files.sort();
            for (const QString &f : files) {
                const QFileInfo ffi(f);
                lines << QStringLiteral("%1 %2 %3")
                             .arg(f)
                             .arg(ffi.size())
                             .arg(ffi.lastModified().toMSecsSinceEpoch());
            }
        } else {
            lines << QStringLiteral("%1 %2 %3")
                         .arg(path)
                         .arg(fi.exists() ? fi.size() : -1)
                         .arg(fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : 0);
        }
    };
    for (const QString &s : mainTextSourceFiles())
        add(QDir(o.sourcesDir).filePath(s));
    // A new build of the builder may write other data under the same version.
    if (QCoreApplication::instance())
        add(QCoreApplication::applicationFilePath());
    lines << QStringLiteral("translations %1").arg(o.translations ? 1 : 0);
    if (!o.swordTranslations)
        lines << QStringLiteral("without sword");
    if (!o.dataDir.isEmpty()) {
        add(QDir(o.dataDir).filePath(QStringLiteral("books.ini")));
        add(QDir(o.dataDir).filePath(QStringLiteral("Default.ini")));
    }
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// The parts of a built directory that replace their namesakes: each main text's directory as
// a whole (its word lists, selectors and stream belong together) and every other file by
// itself, so that what the user keeps beside the built files survives: other main texts,
// verse-note databases, own presets, translation links.
QStringList unitsOf(const QString &dir)
{
    QStringList units;
    const QDir root(dir);
    const QString texts = QStringLiteral("interlinear");
    for (const QString &t :
         QDir(root.filePath(texts)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        units << texts + QLatin1Char('/') + t;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = root.relativeFilePath(it.next());
        if (!rel.startsWith(texts + QLatin1Char('/')) && rel != dataBuildStampName())
            units << rel;
    }
    units.sort();
    return units;
}

// Edit logs in the target's copies of the built main texts: the user has changed them.
QStringList editedTexts(const QString &built, const QString &target)
{
    QStringList logs;
    for (const QString &unit : unitsOf(built)) {
        if (!unit.startsWith(QLatin1String("interlinear/")))
            continue;
        const QDir d(QDir(target).filePath(unit));
        for (const QString &log : d.entryList({QStringLiteral("*.log")}, QDir::Files))
            logs << d.filePath(log);
    }
    return logs;
}

// Moves the built units into the target; on a failure the units already moved are put back.
bool moveIntoPlace(const QString &built, const QString &target, QString *error)
{
    if (!QFileInfo::exists(target)) {
        if (QDir().rename(built, target))
            return true;
        *error = QStringLiteral("cannot rename %1 to %2").arg(built, target);
        return false;
    }
    QTemporaryDir trash(QFileInfo(target).absolutePath() + QStringLiteral("/.zephalon-old-XXXXXX"));
    if (!trash.isValid()) {
        *error = QStringLiteral("Cannot create Directory beside ") + target;
        return false;
    }
    struct Moved
    {
        QString unit;
        bool hadOld;
    };
    QList<Moved> moved;
    auto rollBack = [&]() {
        for (const Moved &m : moved) {
            QDir().rename(QDir(target).filePath(m.unit), QDir(built).filePath(m.unit));
            if (m.hadOld)
                QDir().rename(QDir(trash.path()).filePath(m.unit), QDir(target).filePath(m.unit));
        }
    };
    for (const QString &unit : unitsOf(built)) {
        const QString dst = QDir(target).filePath(unit);
        const QString old = QDir(trash.path()).filePath(unit);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QDir().mkpath(QFileInfo(old).absolutePath());
        const bool hadOld = QFileInfo::exists(dst) || QFileInfo(dst).isSymLink();
        if (hadOld && !QDir().rename(dst, old)) {
            rollBack();
            *error = QStringLiteral("cannot move %1 aside").arg(dst);
            return false;
        }
        if (!QDir().rename(QDir(built).filePath(unit), dst)) {
            if (hadOld)
                QDir().rename(old, dst);
            rollBack();
            *error = QStringLiteral("cannot move the new %1 into place").arg(dst);
            return false;
        }
        moved.append({unit, hadOld});
    }
    return true;
}

// A copy of each built main text's word lists and selector files, against which the user's
// edits are told apart from the data as built.
bool keepBuiltTexts(const QString &built, MessageSink &messages)
{
    const QDir texts(QDir(built).filePath(QStringLiteral("interlinear")));
    for (const QString &t : texts.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QString error;
        if (!keepBuiltRenderings(texts.filePath(t), &error)) {
            messages.error(error);
            return false;
        }
    }
    return true;
}

// The user's work in a directory about to be rebuilt: gathered, and kept in a file beside the
// data so that nothing is lost even when it cannot all be placed again.
bool gatherUserWork(const QString &target, MessageSink &messages, QList<UserWorkItem> &items,
                    QString &keptPath)
{
    if (!QFileInfo(QDir(target).filePath(QStringLiteral("interlinear"))).isDir())
        return true;
    UserWork work(AppDirs::fromProgramDir(target), messages);
    items = work.collect({});
    if (items.isEmpty())
        return true;
    keptPath = QDir(target).filePath(QStringLiteral("user-work-before-rebuild.jsonl"));
    QString error;
    if (!writeFileAtomically(keptPath, encodeUserWork(items), &error)) {
        messages.error(QStringLiteral("Write Error ") + keptPath + QStringLiteral(": ") + error +
                       QStringLiteral("; nothing was rebuilt"));
        return false;
    }
    return true;
}

// A temporary directory beside the target, on its file system so that the result can be
// renamed into place, holding an empty "out" for the build to fill.
std::unique_ptr<QTemporaryDir> makeWorkDir(const QString &target, const char *kind,
                                           MessageSink &messages)
{
    const QFileInfo t(target);
    auto work = std::make_unique<QTemporaryDir>(t.absolutePath() + QStringLiteral("/.") +
                                                t.fileName() + QLatin1Char('-') +
                                                QLatin1String(kind) + QStringLiteral("-XXXXXX"));
    if (!work->isValid()) {
        messages.error(QStringLiteral("Cannot create Directory ") + work->path());
        return nullptr;
    }
    QDir().mkpath(QDir(work->path()).filePath(QStringLiteral("out")));
    return work;
}

} // namespace

QString defaultDataBuildOutDir()
{
    return QDir::cleanPath(AppDirs::userDataProgramDir());
}

QString defaultDataBuildSourcesDir()
{
    return QStringLiteral("/usr/share/bibledit/sources");
}

DataBuildResult runDataBuild(const DataBuildOptions &options, MessageSink &messages,
                             QStringList *summary)
{
    const QString target = QDir::cleanPath(QDir(options.outDir).absolutePath());
    const QString stampPath = QDir(target).filePath(dataBuildStampName());
    const QByteArray stamp = stampFor(options);
    QByteArray oldStamp;
    const bool hasStamp = readWholeFile(stampPath, oldStamp);
    if (!options.force && hasStamp && oldStamp == stamp) {
        if (summary)
            *summary = {
                QStringLiteral("%1 is up to date (use --force to build again)").arg(target)};
        return DataBuildResult::UpToDate;
    }
    if (!options.force && !hasStamp && QFileInfo(target).isDir() &&
        (QFileInfo::exists(QDir(target).filePath(QStringLiteral("interlinear"))) ||
         QFileInfo::exists(QDir(target).filePath(QStringLiteral("books.ini"))))) {
        messages.error(QStringLiteral("%1 holds data that was not built here; use --force to "
                                      "replace its default texts")
                           .arg(target));
        return DataBuildResult::Failed;
    }
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent)) {
        messages.error(QStringLiteral("Cannot create Directory ") + parent);
        return DataBuildResult::Failed;
    }
    const auto work = makeWorkDir(target, "build", messages);
    if (!work)
        return DataBuildResult::Failed;
    // The directory itself is renamed into place when the target is new.
    const QString built = QDir(work->path()).filePath(QStringLiteral("out"));

    BuildContext ctx(messages, options.sourcesDir, built, options.dataDir);
    ctx.setVerbose(options.verbose);
    QList<BuiltText> texts;
    // The texts and translations read their own sources while the KJV is parsed and wait for it
    // there; the Strong notes need nothing else and are built beside them.
    KjvBible kjv;
    std::promise<const KjvBible *> kjvParsed;
    const std::shared_future<const KjvBible *> kjvReady = kjvParsed.get_future().share();
    const std::function<const KjvBible *()> waitForKjv = [kjvReady] { return kjvReady.get(); };
    std::vector<BuildPart> parts{[&](BuildContext &c) {
        std::vector<BuildPart> withKjv{
            [&](BuildContext &k) {
                const KjvBible *ready = nullptr;
                // whatever happens here, the parts waiting for the KJV go on
                const auto release = qScopeGuard([&] { kjvParsed.set_value(ready); });
                const QString kjvPath = k.sourcePath(QStringLiteral("kjv.xml"));
                if (!QFileInfo::exists(kjvPath))
                    return k.fail(kjvPath +
                                  QStringLiteral(" - not found! (expected the KJV in OSIS)"));
                kjv = KjvOsisParser::parseFile(kjvPath);
                if (!kjv.ok())
                    return k.fail(kjvPath + QStringLiteral(": ") + kjv.error);
                k.progress(QStringLiteral("KJV"),
                           QStringLiteral("%1 verses").arg(kjv.verses.size()));
                ready = &kjv;
                return true;
            },
            [&](BuildContext &m) { return buildMainTexts(m, waitForKjv, &texts); }};
        if (options.translations)
            withKjv.push_back([&](BuildContext &t) {
                return buildDefaultTranslations(t, waitForKjv, options.swordTranslations);
            });
        // the links number the KJV's verses as its label-indexed text does
        return runBuildParts(c, withKjv) && (!options.translations || buildKjvLinks(c, kjv, texts));
    }};
    if (options.translations)
        parts.push_back([](BuildContext &c) { return buildStrongNotes(c); });
    bool ok = runBuildParts(ctx, parts);
    freeSideBySide(kjv.verses);
    ok = ok && writeDefaults(ctx, texts) && keepBuiltTexts(built, messages);
    if (!ok)
        return DataBuildResult::Failed; // the temporary directory goes with `work`

    if (!options.force) {
        const QStringList logs = editedTexts(built, target);
        if (!logs.isEmpty()) {
            messages.error(
                QStringLiteral("%1 has been edited (%2); its texts were left as they are. "
                               "Use --force to replace them with the rebuilt ones.")
                    .arg(target, logs.join(QStringLiteral(", "))));
            return DataBuildResult::Failed;
        }
    }
    // A forced build replaces edited texts: the user's work goes over to the new ones.
    QList<UserWorkItem> userWork;
    QString keptPath;
    if (options.force && !gatherUserWork(target, messages, userWork, keptPath))
        return DataBuildResult::Failed;
    QString error;
    if (!moveIntoPlace(built, target, &error)) {
        messages.error(
            QStringLiteral("The built data could not be moved to %1: %2").arg(target, error));
        return DataBuildResult::Failed;
    }
    if (!writeFileAtomically(stampPath, stamp, &error))
        messages.warning(QStringLiteral("Write Error ") + stampPath);
    if (!userWork.isEmpty()) {
        UserWork work(AppDirs::fromProgramDir(target), messages);
        const UserWorkReport report = work.apply(userWork, {});
        ctx.addSummary(QStringLiteral("Your work was kept (%1 items; a copy is in %2)")
                           .arg(userWork.size())
                           .arg(keptPath));
        if (!report.notPlaced.isEmpty() || !report.allSaved)
            messages.warning(QStringLiteral("Not all of your work could be placed in the "
                                            "rebuilt data; it stays in %1.\n")
                                 .arg(keptPath) +
                             userWorkReportText(report, int(report.notPlaced.size())));
    }
    ctx.addSummary(QStringLiteral("Built %1 in %2 s")
                       .arg(target)
                       .arg(double(ctx.elapsedMs()) / 1000.0, 0, 'f', 1));
    if (summary)
        *summary = ctx.summary();
    return DataBuildResult::Built;
}

DataBuildResult addSwordTranslation(const DataBuildOptions &options, const QString &module,
                                    MessageSink &messages, QStringList *summary)
{
    QString unavailable;
    const QStringList modules = swordBibleModules(&unavailable);
    if (!unavailable.isEmpty()) {
        messages.error(unavailable);
        return DataBuildResult::Failed;
    }
    if (!modules.contains(module)) {
        messages.error(QStringLiteral("No installed SWORD Bible module is named %1; installed: %2")
                           .arg(module, modules.isEmpty() ? QStringLiteral("none")
                                                          : modules.join(QStringLiteral(", "))));
        return DataBuildResult::Failed;
    }
    const QString target = QDir(options.outDir).absolutePath();
    if (!QDir().mkpath(target)) {
        messages.error(QStringLiteral("Cannot create Directory ") + target);
        return DataBuildResult::Failed;
    }
    const auto work = makeWorkDir(target, "sword", messages);
    if (!work)
        return DataBuildResult::Failed;
    const QString built = QDir(work->path()).filePath(QStringLiteral("out"));
    BuildContext ctx(messages, options.sourcesDir, built, options.dataDir);
    ctx.setVerbose(options.verbose);
    if (!buildSwordTranslation(ctx, module))
        return DataBuildResult::Failed;
    QString error;
    if (!moveIntoPlace(built, target, &error)) {
        messages.error(
            QStringLiteral("The built data could not be moved to %1: %2").arg(target, error));
        return DataBuildResult::Failed;
    }
    ctx.addSummary(QStringLiteral("Added %1 to %2").arg(module, target));
    if (summary)
        *summary = ctx.summary();
    return DataBuildResult::Built;
}

} // namespace zep
