#include "app/settingsaccess.h"

#include "app/lineoptions.h"
#include "app/settings.h"
#include "core/settingsstore.h"
#include "core/version.h"
#include "textdb/wordlist.h"

#include <QDir>
#include <QLockFile>

namespace zep {

namespace {
const QString kMisc = QStringLiteral("Misc");
const QString kLineOption = QStringLiteral("LineOption");
} // namespace

SettingsAccess::SettingsAccess(SettingsStore &store, const QString &defaultDir,
                               const QString &instanceSuffix)
    : m_store(store), m_defaultDir(defaultDir), m_instanceSuffix(instanceSuffix)
{
}

QString SettingsAccess::mainKey() const
{
    return mainSettingsKey(m_instanceSuffix);
}

bool SettingsAccess::mainExists() const
{
    return m_store.keyExists(mainKey());
}

bool SettingsAccess::presetExists(const QString &name) const
{
    return m_store.keyExists(presetKey(name));
}

QStringList SettingsAccess::presetNames() const
{
    return m_store.presetNames();
}

IniFile SettingsAccess::OpenMain(bool fromFile) const
{
    if (!fromFile)
        return m_store.open(mainKey());
    IniFile f(QDir(m_defaultDir).filePath(QStringLiteral("ZEP.ini")));
    f.load();
    return f;
}

IniFile SettingsAccess::OpenPreset(const QString &name, bool fromFile) const
{
    if (!fromFile)
        return m_store.open(presetKey(name));
    IniFile f(QDir(m_defaultDir).filePath(name + QStringLiteral(".pre")));
    f.load();
    return f;
}

QString SettingsAccess::presetMainText(const QString &name) const
{
    return OpenPreset(name, false).readString(QStringLiteral("OrgTxt"), QStringLiteral("1"));
}

bool SettingsAccess::Close(const IniFile &ini, QString *error)
{
    return ini.save(error);
}

void SettingsAccess::remember(const IniFile &ini)
{
    m_known[ini.path()] = ini;
}

bool SettingsAccess::saveChanges(const IniFile &mine, QString *error)
{
    const QString path = mine.path();
    // Two copies saving at the same moment take turns; a lock left by a crashed copy is
    // taken over after a while. The lock sits beside the keys, never among them.
    QDir().mkpath(m_store.root());
    QLockFile lock(QDir(m_store.root()).filePath(QStringLiteral(".save.lock")));
    lock.setStaleLockTime(10000);
    lock.tryLock(5000);
    IniFile disk(path);
    if (!disk.load(error))
        return false;
    IniFile &known = m_known[path];
    known.setPath(path);
    for (const QString &section : mine.sections()) {
        for (const QString &key : mine.keys(section)) {
            const QString value = mine.readString(section, key);
            if (known.hasKey(section, key) && known.readString(section, key) == value)
                continue;
            disk.writeString(section, key, value);
            known.writeString(section, key, value);
        }
    }
    return disk.save(error);
}

bool SettingsAccess::saveMain(const TSettings &settings, QString *error)
{
    IniFile mine(m_store.filePath(mainKey()));
    settings.WriteMain(mine);
    return saveChanges(mine, error);
}

bool SettingsAccess::savePreset(const TSettings &settings, bool full, const TWl &committed,
                                const QString &mainTextName, QString *error)
{
    IniFile mine(m_store.filePath(presetKey(settings.active.presetName)));
    settings.WritePreset(mine, full, committed, mainTextName);
    return saveChanges(mine, error);
}

bool SettingsAccess::writeOptionKeys(const QString &presetName,
                                     const std::function<void(IniFile &)> &write)
{
    IniFile ini = OpenPreset(presetName, false);
    IniFile written;
    write(ini);
    write(written);
    if (!Close(ini))
        return false;
    // What the user switched is this copy's own now: a later save keeps it unless it changes.
    IniFile &known = m_known[ini.path()];
    for (const QString &section : written.sections())
        for (const QString &key : written.keys(section))
            known.writeString(section, key, written.readString(section, key));
    return true;
}

bool SettingsAccess::WriteOption(const QString &presetName, const QString &section,
                                 const QString &key, bool value)
{
    return writeOptionKeys(presetName, [&](IniFile &ini) { ini.writeBool(section, key, value); });
}

bool SettingsAccess::WriteOption(const QString &presetName, const QString &section,
                                 const QString &key, qint32 value)
{
    return writeOptionKeys(presetName,
                           [&](IniFile &ini) { ini.writeInteger(section, key, value); });
}

bool SettingsAccess::WriteVariantSwitches(const QString &presetName, const TSettings &settings)
{
    return writeOptionKeys(presetName, [&](IniFile &ini) {
        for (int i = 0; i < 5; ++i)
            ini.writeBool(kLineOption, QStringLiteral("VariantBool%1").arg(i + 1),
                          settings.active.lineOptions.variantBool[size_t(i)]);
    });
}

bool SettingsAccess::CopyPreset(const QString &name, TSettings &settings, TWl &working,
                                TWl &committed, QString &mainTextName,
                                QString &committedMainTextName)
{
    const IniFile file = OpenPreset(name, true);
    if (!file.existsOnDisk())
        return false;
    settings.ReadPreset(file, true, {working, mainTextName});
    settings.Commit();
    committed = working;
    committedMainTextName = mainTextName;
    // A copy replaces the key as a whole.
    IniFile reg(m_store.filePath(presetKey(name)));
    settings.WritePreset(reg, true, committed, committedMainTextName);
    // Options written one at a time elsewhere travel with a copied preset too.
    settings.writeAllLineOptions(reg);
    if (!Close(reg))
        return false;
    remember(reg);
    return true;
}

bool SettingsAccess::SaveAsDefaults(const TSettings &settings, const TWl &committed,
                                    const QString &mainTextName, QString *error)
{
    IniFile preset = OpenPreset(settings.active.presetName, true);
    settings.WritePreset(preset, true, committed, mainTextName);
    settings.writeAllLineOptions(preset);
    if (!Close(preset, error))
        return false;
    IniFile main = OpenMain(true);
    WriteMainOptions options;
    options.shippedDefaults = true;
    settings.WriteMain(main, options);
    return Close(main, error);
}

int SettingsAccess::readMainInteger(const QString &section, const QString &key) const
{
    return m_store.open(mainKey()).readInteger(section, key, -1);
}

bool SettingsAccess::writeMainInteger(const QString &section, const QString &key, int value)
{
    IniFile ini = m_store.open(mainKey());
    ini.writeInteger(section, key, value);
    return Close(ini);
}

int SettingsAccess::StartUpMode() const
{
    return readMainInteger(kMisc, QStringLiteral("StartUpMode"));
}

bool SettingsAccess::setStartUpMode(int mode)
{
    return writeMainInteger(kMisc, QStringLiteral("StartUpMode"), mode);
}

int SettingsAccess::SkipLngMsg() const
{
    return readMainInteger(kMisc, QStringLiteral("SkipLngMsg"));
}

bool SettingsAccess::setSkipLngMsg(int value)
{
    return writeMainInteger(kMisc, QStringLiteral("SkipLngMsg"), value);
}

QString SettingsAccess::updateReminderSection()
{
    return QStringLiteral("UpdMsg") + versionString();
}

int SettingsAccess::UpdateReminderDays() const
{
    return readMainInteger(updateReminderSection(), QStringLiteral("days"));
}

bool SettingsAccess::setUpdateReminderDays(int days)
{
    return writeMainInteger(updateReminderSection(), QStringLiteral("days"), days);
}

bool writePresetFile(const QString &path, const TWl &wl, const QString &mainTextName,
                     const LineOptions &lineOptions, QString *error)
{
    TSettings settings;
    settings.active.lineOptions = lineOptions;
    IniFile ini(path);
    settings.WritePreset(ini, true, wl, mainTextName);
    settings.writeAllLineOptions(ini);
    return ini.save(error);
}

} // namespace zep
