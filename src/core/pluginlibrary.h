#pragma once

#include <QString>

namespace zep {

// The parts that need a large outside library (SWORD, curl, libzip, the desktop keyring) are
// plugins of their own, loaded when first used, so that starting the program loads none of
// those libraries. A plugin "x" is the file zephalon-x.so and exports one table of functions
// as a variable.

// The table the plugin `name` exports under `symbol`, loaded on the first call and kept for
// the rest of the run; nullptr with `error` set to a message for the user (which names
// `feature`) when the plugin or a library it needs cannot be loaded.
const void *pluginFunctions(const char *name, const char *symbol, const QString &feature,
                            QString *error);

template <class Functions>
const Functions *loadPlugin(const char *name, const char *symbol, const QString &feature,
                            QString *error)
{
    return static_cast<const Functions *>(pluginFunctions(name, symbol, feature, error));
}

} // namespace zep
