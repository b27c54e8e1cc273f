#pragma once

#include "textdb/passageref.h"

#include <QList>

namespace zep {

class TintLin;

// The verses of the main text from `first` to `last`, both included, in text order: the
// passages a notes source is read for, since notes have no verse stream of their own. At most
// `limit` verses.
QList<TPassageRef> mainTextVerses(const TintLin &intLin, const TPassageRef &first,
                                  const TPassageRef &last, int limit = 40000);

} // namespace zep
