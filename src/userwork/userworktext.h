#pragma once

#include "core/appdirs.h"
#include "textdb/intlin.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zep {

class MessageSink;
class TintLin;

// The main texts of the interlinear folder: folders NAME holding NAME/NAME.WL0.
QStringList userWorkMainTexts(const QString &interlinearDir);
// A main text with every sublinear of its folder: with their entries, or (`depth` Headers)
// the main text's forms and stream with the sublinears' headers alone, for work that places
// words and reads few rows. Null (the user told) when it cannot be used.
std::unique_ptr<TintLin> loadUserWorkText(const AppDirs &dirs, const QString &name,
                                          MessageSink &messages,
                                          WordListDepth depth = WordListDepth::Entries);

} // namespace zep
