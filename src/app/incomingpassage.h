#pragma once

#include "textdb/passageref.h"

#include <QList>
#include <QString>

namespace zep {

class TCalcpos;
class TbookRef;

// Checks a passage that another program asked for against the book tables the program has
// open (the interlinear text's first, then the translations') and completes it from the first
// table that holds its book: book alias and book number. A book that no table holds is taken
// when the book-name dictionary knows it (a text of the other testament holds it), with the
// chapter left to that text. False, with the reason in `why`, for a book nobody knows, a
// chapter the book lacks or a verse past the chapter's end.
bool checkIncomingPassage(TPassageRef &passage, const QList<TCalcpos *> &tables,
                          const TbookRef *names, QString &why);

} // namespace zep
