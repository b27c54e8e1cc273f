#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

namespace zep {

class MessageSink;
class TintLin;
class TranslationSearchSource;
class TSearch;
struct tSrchQuery;

// Opens a translation by name for searching; null when it cannot be opened.
using TranslationOpener = std::function<TranslationSearchSource *(const QString &name)>;

// `search` of the developer's tool, on a loaded interlinear:
//
//   search [--interlinear] --cell ROW=PATTERN [ROW=PATTERN ...] [--cell ...]
//   search --translation NAME "query line"
//   options, in any order: --logic noorder|inorder|phrase  --case  --all-renderings
//            --range FIRST LAST  --ignore-accents  --ignore-points
//
// ROW is a slot number or a loaded sublinear's identifier or file name; patterns are typed as
// the screen shows them and go through the program's text path. Every found entry is
// kept. Prints the status text with the time of the word-list and verse searches, then one
// line per hit verse. Returns 0 on success, 1 when the search cannot run, 2 for bad arguments.
int runSearchCommand(const QStringList &args, TintLin &intLin, MessageSink &messages,
                     QTextStream &out, const TranslationOpener &openTranslation = {});

// The first half of `search`: reads the arguments into `query` and sets `engine` up for it
// (folding, the translation, the range); `source` is the translation searched, null for the
// interlinear. Returns 0 when the search can run, else what runSearchCommand returns.
int prepareSearchCommand(const QStringList &args, TintLin &intLin, MessageSink &messages,
                         const TranslationOpener &openTranslation, TSearch &engine,
                         tSrchQuery &query, TranslationSearchSource *&source);

} // namespace zep
