#include "databuild/buildcontext.h"

#include "core/messages.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace zep {

BuildContext::BuildContext(MessageSink &messages, QString sourcesDir, QString outDir,
                           QString dataDir)
    : m_messages(messages), m_sourcesDir(std::move(sourcesDir)), m_outDir(std::move(outDir)),
      m_dataDir(std::move(dataDir))
{
    m_timer.start();
}

QString BuildContext::sourcePath(const QString &relative) const
{
    return QDir(m_sourcesDir).filePath(relative);
}

QString BuildContext::outPath(const QString &relative) const
{
    return QDir(m_outDir).filePath(relative);
}

QString BuildContext::interlinearDir(const QString &text)
{
    const QString dir = outPath(QStringLiteral("interlinear/") + text);
    if (!QDir().mkpath(dir)) {
        fail(QStringLiteral("Cannot create Directory ") + dir);
        return {};
    }
    return dir;
}

void BuildContext::progress(const QString &source, const QString &text)
{
    if (!m_verbose)
        return;
    const QByteArray line = QStringLiteral("[%1 s] %2: %3\n")
                                .arg(double(elapsedMs()) / 1000.0, 0, 'f', 1)
                                .arg(source, text)
                                .toUtf8();
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
}

void BuildContext::addSummary(const QString &line)
{
    m_summary.append(line);
}

BuildContext BuildContext::part(MessageSink &messages) const
{
    BuildContext p(messages, m_sourcesDir, m_outDir, m_dataDir);
    p.m_timer = m_timer;
    p.m_verbose = m_verbose;
    return p;
}

void BuildContext::takeOver(const BuildContext &part)
{
    m_summary.append(part.m_summary);
    if (m_error.isEmpty())
        m_error = part.m_error;
}

bool BuildContext::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    m_messages.error(message);
    return false;
}

} // namespace zep
