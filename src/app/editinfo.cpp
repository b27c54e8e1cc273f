#include "app/editinfo.h"

#include "core/settingsstore.h"
#include "textdb/intlin.h"

namespace zep {

namespace {

QString upToFirstDot(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

double readDouble(const IniFile &ini, const QString &section, const QString &key)
{
    bool ok = false;
    const double v = ini.readString(section, key).toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

void ReadEditInfo(const SettingsStore &store, TintLin &intLin)
{
    const IniFile ini = store.open(editInfoKey(upToFirstDot(intLin.MainTextName)));
    for (int s = 1; s < intLin.Wl.count && s < kMaxWordLists; ++s) {
        Tsubl &slot = intLin.Wl.slot(s);
        const QString section = upToFirstDot(slot.fileName);
        slot.editCount = ini.readInteger(section, QStringLiteral("EditCnt"), 0);
        slot.lastLB = readDouble(ini, section, QStringLiteral("lastLB"));
        slot.lastUB = readDouble(ini, section, QStringLiteral("lastUB"));
    }
}

bool WriteEditInfo(SettingsStore &store, const TintLin &intLin, QString *error)
{
    IniFile ini = store.open(editInfoKey(upToFirstDot(intLin.MainTextNameCommitted)));
    const TWl &wl = intLin.WlCommitted;
    for (int s = 1; s < wl.count && s < kMaxWordLists; ++s) {
        const Tsubl &slot = wl.slot(s);
        const QString section = upToFirstDot(slot.fileName);
        if (section.isEmpty())
            continue;
        ini.writeInteger(section, QStringLiteral("EditCnt"), slot.editCount);
        ini.writeString(section, QStringLiteral("lastLB"), QString::number(slot.lastLB, 'g', 17));
        ini.writeString(section, QStringLiteral("lastUB"), QString::number(slot.lastUB, 'g', 17));
    }
    return ini.save(error);
}

} // namespace zep
