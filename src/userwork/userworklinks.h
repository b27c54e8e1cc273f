#pragma once

#include "core/appdirs.h"
#include "userwork/userworkfile.h"

#include <QList>

namespace zep {

class MessageSink;
struct UserWorkReport;

// The verses of the user's own translation-link sets (textlinks/TRANSLATION_TEXT.tlk) whose
// links differ from the built set, one item per verse with all its links, words as word ids.
// Links of a word in a neighbouring verse are not carried.
void collectUserLinks(const AppDirs &dirs, MessageSink &messages, QList<UserWorkItem> &items);
// Gives each verse of the items the links they list, in the user's set of the translation and
// main text (made from the built set when there is none yet).
void applyUserLinks(const AppDirs &dirs, MessageSink &messages,
                    const QList<const UserWorkItem *> &items, UserWorkReport &report);

} // namespace zep
