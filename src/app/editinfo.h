#pragma once

#include <QString>

namespace zep {

class SettingsStore;
class TintLin;

// The edit bookkeeping of the loaded sublinears, kept in the store under
// "Software\ZEP2\EditInfo\WL\" + main text name: one section per sublinear (its file name up
// to the first "."), values "EditCnt", "lastLB" and "lastUB" (date-times as days).
void ReadEditInfo(const SettingsStore &store, TintLin &intLin);
bool WriteEditInfo(SettingsStore &store, const TintLin &intLin, QString *error = nullptr);

} // namespace zep
