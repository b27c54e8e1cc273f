#pragma once

namespace zep {

struct ToolInvocation;

int runVersionCommand(ToolInvocation &inv);

} // namespace zep
