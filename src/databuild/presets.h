#pragma once

#include "databuild/maintext.h"

#include <QList>

namespace zep {

class BuildContext;

// Writes books.ini and Default.ini/ (ZEP.ini and one preset per main text: "default.pre", the
// New Testament one, which the program starts with, and "OT.pre"). The shipped
// data/books.ini and data/Default.ini/ZEP.ini of the source tree are copied when there.
bool writeDefaults(BuildContext &ctx, const QList<BuiltText> &texts);

} // namespace zep
