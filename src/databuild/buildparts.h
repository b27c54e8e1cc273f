#pragma once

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

} // namespace zep
