// Builds the default data (main texts, translations, Strong notes, presets) from the public
// sources installed on this system.
#include "core/messages.h"
#include "databuild/databuild.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zephalon-databuild"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds the default program directory from the installed public sources."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Program directory to fill."),
                                 QStringLiteral("DIR"), zep::defaultDataBuildOutDir());
    const QCommandLineOption sources(QStringLiteral("sources"),
                                     QStringLiteral("Folder of the sources."),
                                     QStringLiteral("DIR"), zep::defaultDataBuildSourcesDir());
    const QCommandLineOption data(
        QStringLiteral("data"), QStringLiteral("Folder of the shipped books.ini and Default.ini/."),
        QStringLiteral("DIR"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Build even when nothing changed."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("No progress lines."));
    const QCommandLineOption mainOnly(QStringLiteral("main-only"),
                                      QStringLiteral("Only the main texts and the presets."));
    const QCommandLineOption withoutSword(
        QStringLiteral("without-sword"),
        QStringLiteral("Leave out the translations read from installed SWORD modules (WEB)."));
    const QCommandLineOption sword(
        QStringLiteral("sword"),
        QStringLiteral("Add an installed SWORD Bible module as a translation."),
        QStringLiteral("MODULE"));
    parser.addOptions({out, sources, data, force, quiet, mainOnly, withoutSword, sword});
    parser.process(app);

    zep::DataBuildOptions o;
    o.outDir = parser.value(out);
    o.sourcesDir = parser.value(sources);
    o.force = parser.isSet(force);
    o.verbose = !parser.isSet(quiet);
    o.translations = !parser.isSet(mainOnly);
    o.swordTranslations = !parser.isSet(withoutSword);
    if (parser.isSet(data)) {
        o.dataDir = parser.value(data);
    } else {
        // Installed beside the program, else the source tree it was built from.
        const QString installed = QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral("../share/zephalon/data"));
        o.dataDir = QFileInfo::exists(installed) ? installed : QStringLiteral(ZEP_SOURCE_DATA_DIR);
    }

    zep::ConsoleMessageSink messages;
    QStringList summary;
    const zep::DataBuildResult r =
        parser.isSet(sword) ? zep::addSwordTranslation(o, parser.value(sword), messages, &summary)
                            : zep::runDataBuild(o, messages, &summary);
    for (const QString &line : summary)
        std::printf("%s\n", line.toUtf8().constData());
    return r == zep::DataBuildResult::Failed ? 1 : 0;
}
