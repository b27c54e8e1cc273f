#pragma once

#include <QList>

#include <functional>
#include <vector>

namespace zep {

class BuildContext;

// One part of the build that depends on no other part running beside it.
using BuildPart = std::function<bool(BuildContext &)>;

// Runs the parts at once, each on a thread and a context of its own (same directories and
// clock), then hands their messages, summary lines and failure to `ctx` in the order of the
// parts, so that what a build reports does not depend on which part ended first. After a
// failed part nothing of the later parts is reported, as if the build had stopped there.
// True when every part succeeded.
bool runBuildParts(BuildContext &ctx, const std::vector<BuildPart> &parts);

// Calls work(0) .. work(count - 1), each once, on up to `threads` threads in no fixed order,
// and returns when all are done. For results that do not depend on the order, each call
// writes only what belongs to its own index.
void forEachIndex(int count, const std::function<void(int)> &work, int threads = 8);

// Calls work(part, begin, end) for `parts` consecutive shares [begin, end) of [0, count), side
// by side (forEachIndex); a share past the end is empty.
template <typename Work> void forEachShare(qsizetype count, int parts, const Work &work)
{
    const qsizetype share = (count + parts - 1) / parts;
    forEachIndex(parts, [&](int part) {
        work(part, qMin(count, part * share), qMin(count, (part + 1) * share));
    });
}

// Empties a large list, its elements freed on several threads: what was read side by side is
// freed side by side rather than one piece after another on one thread.
template <typename T> void freeSideBySide(QList<T> &list)
{
    T *items = list.data();
    forEachShare(list.size(), 8, [items](int, qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            items[i] = T();
    });
    list = QList<T>();
}

} // namespace zep
