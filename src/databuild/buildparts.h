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

// Empties a large list, its elements freed on several threads: what was read side by side is
// freed side by side rather than one piece after another on one thread.
template <typename T> void freeSideBySide(QList<T> &list)
{
    constexpr int kParts = 8;
    T *items = list.data();
    const qsizetype count = list.size();
    const qsizetype share = (count + kParts - 1) / kParts;
    forEachIndex(kParts, [&](int part) {
        for (qsizetype i = part * share; i < qMin(count, (part + 1) * share); ++i)
            items[i] = T();
    });
    list = QList<T>();
}

} // namespace zep
