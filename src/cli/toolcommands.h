#pragma once

namespace zep {

struct ToolInvocation;

int runVersionCommand(ToolInvocation &inv);
int runInfoCommand(ToolInvocation &inv);
int runShowCommand(ToolInvocation &inv);
int runSearchToolCommand(ToolInvocation &inv);
int runSettingsCommand(ToolInvocation &inv);
int runConsistencyCommand(ToolInvocation &inv);
int runExportWorkCommand(ToolInvocation &inv);
int runImportWorkCommand(ToolInvocation &inv);

} // namespace zep
