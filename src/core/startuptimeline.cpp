#include "core/startuptimeline.h"

#include <ctime>

namespace zep {

namespace {

bool g_enabled = false;
qint64 g_originNs = 0;
QList<StartupTimeline::Mark> g_marks;

double msOf(const timespec &ts)
{
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

void StartupTimeline::enable(qint64 originNs)
{
    g_enabled = true;
    const qint64 now = wallNs();
    // A start time from the last minute, else this moment.
    g_originNs = originNs > now - 60000000000LL && originNs <= now ? originNs : now;
    mark(QStringLiteral("exec to main"));
}

bool StartupTimeline::enabled()
{
    return g_enabled;
}

void StartupTimeline::mark(const QString &name)
{
    if (g_enabled)
        g_marks.append({name, double(wallNs() - g_originNs) / 1e6, threadCpuMs()});
}

QList<StartupTimeline::Mark> StartupTimeline::marks()
{
    return g_marks;
}

void StartupTimeline::print(std::FILE *out)
{
    double wall = 0;
    double cpu = 0;
    for (const Mark &m : std::as_const(g_marks)) {
        std::fprintf(out, "startup-step\t%s\t%.2f\t%.2f\n", m.name.toUtf8().constData(),
                     m.wallMs - wall, m.cpuMs - cpu);
        wall = m.wallMs;
        cpu = m.cpuMs;
    }
    std::fflush(out);
}

double StartupTimeline::threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return msOf(ts);
}

qint64 StartupTimeline::wallNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

} // namespace zep
