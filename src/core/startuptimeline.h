#pragma once

#include <QList>
#include <QString>

#include <cstdio>

namespace zep {

// Wall and main-thread CPU time at named points of the start-up, for the start-up benchmark.
// Kept only once enabled, so a normal start pays one branch per point.
class StartupTimeline
{
public:
    struct Mark
    {
        QString name;
        double wallMs; // since the origin
        double cpuMs;  // CPU of the calling thread since the process started
    };

    // `originNs`: the wall time (ns since the epoch) the first step is measured from, such as
    // the moment the program was started; anything but a moment of the last minute takes the
    // moment of this call.
    static void enable(qint64 originNs);
    static bool enabled();
    static void mark(const QString &name);
    static QList<Mark> marks();
    // One "startup-step <TAB> name <TAB> wall ms <TAB> cpu ms" line per mark, each the time
    // since the mark before (the first since the process started).
    static void print(std::FILE *out);

    static double threadCpuMs();
    static qint64 wallNs();
};

} // namespace zep
