#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace zep {

class MessageSink;

// What every step of the default-data build shares: where the public sources are, where the
// program directory is being built, and how progress and the final summary are reported.
//
// Steps are free functions `bool buildXxx(BuildContext &ctx)`. A step that fails calls fail()
// with a message naming the file and what was expected, and returns false; the driver then
// removes the half-built directory, so a step never needs to clean up after itself.
class BuildContext
{
public:
    BuildContext(MessageSink &messages, QString sourcesDir, QString outDir, QString dataDir);

    // Directory of the installed sources, for example /usr/share/bibledit/sources.
    const QString &sourcesDir() const { return m_sourcesDir; }
    // Path of a file or folder below the sources directory ("kjv.xml", "morphgnt").
    QString sourcePath(const QString &relative) const;

    // The program directory being built (a temporary directory beside the final target).
    const QString &outDir() const { return m_outDir; }
    // A path below outDir(); parent folders are not created.
    QString outPath(const QString &relative) const;
    // outDir() + "/interlinear/" + text, created when missing; empty on failure (fail() was
    // called).
    QString interlinearDir(const QString &text);

    // Shipped small files of the source tree (books.ini, Default.ini/ZEP.ini); may be empty.
    const QString &dataDir() const { return m_dataDir; }

    // One line of progress on the terminal, for example progress("MorphGNT", "27 books").
    void progress(const QString &source, const QString &text);
    // A line of the summary printed at the end ("NT words: 137554").
    void addSummary(const QString &line);
    const QStringList &summary() const { return m_summary; }

    // Records the failure, reports it as an error and returns false, so steps can
    // `return ctx.fail(...)`.
    bool fail(const QString &message);
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Milliseconds since the context was made.
    qint64 elapsedMs() const { return m_timer.elapsed(); }
    // When false, progress lines are not printed (tests).
    void setVerbose(bool on) { m_verbose = on; }

    MessageSink &messages() { return m_messages; }

    // A context for one part of the build run beside others (runBuildParts): the same
    // directories, verbosity and clock; its own messages, summary and failure.
    BuildContext part(MessageSink &messages) const;
    // Takes over what a finished part reported: its summary lines and its failure (whose
    // message the part's own sink already holds).
    void takeOver(const BuildContext &part);

private:
    MessageSink &m_messages;
    QString m_sourcesDir;
    QString m_outDir;
    QString m_dataDir;
    QStringList m_summary;
    QString m_error;
    QElapsedTimer m_timer;
    bool m_verbose = true;
};

} // namespace zep
