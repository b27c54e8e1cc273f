#pragma once

#include "core/inifile.h"

#include <QHash>
#include <QString>

#include <functional>

namespace zep {

struct LineOptions;
class SettingsStore;
class TSettings;
class TWl;

// Opens, reads and writes the main settings and presets, either in the user's store or as the
// ini files of DefaultDir ("ZEP.ini", name + ".pre"). A store is an IniFile: opened, used,
// closed (closing writes it whole, atomically).
class SettingsAccess
{
public:
    SettingsAccess(SettingsStore &store, const QString &defaultDir, const QString &instanceSuffix);

    SettingsStore &store() { return m_store; }
    QString defaultDir() const { return m_defaultDir; }
    QString instanceSuffix() const { return m_instanceSuffix; }
    void setInstanceSuffix(const QString &suffix) { m_instanceSuffix = suffix; }

    QString mainKey() const;
    bool mainExists() const;
    bool presetExists(const QString &name) const;
    QStringList presetNames() const;

    IniFile OpenMain(bool fromFile) const;
    IniFile OpenPreset(const QString &name, bool fromFile) const;
    // The main text a stored preset names ("OrgTxt"); empty when none.
    QString presetMainText(const QString &name) const;
    // Writes the store; false (with a reason) when it could not be written. The previous
    // contents stay whole then.
    static bool Close(const IniFile &ini, QString *error = nullptr);

    // What this copy last read from or wrote to each settings file. A save takes over into
    // the file as it is on disk only the keys whose value this copy changed since, so keys
    // another copy on the same settings directory changed meanwhile stay as that copy left
    // them. A file never remembered is written whole.
    void remember(const IniFile &ini);
    // Writes the keys of `mine` that differ from what this copy last read or wrote into the
    // file at mine.path() as it is now, atomically and under a lock against another copy's
    // save; false (with a reason) when it could not be written.
    bool saveChanges(const IniFile &mine, QString *error = nullptr);
    // The main settings, and the active preset, saved that way.
    bool saveMain(const TSettings &settings, QString *error = nullptr);
    bool savePreset(const TSettings &settings, bool full, const TWl &committed,
                    const QString &mainTextName, QString *error = nullptr);

    // One value of the active preset, written at once.
    bool WriteOption(const QString &presetName, const QString &section, const QString &key,
                     bool value);
    bool WriteOption(const QString &presetName, const QString &section, const QString &key,
                     qint32 value);
    bool WriteVariantSwitches(const QString &presetName, const TSettings &settings);

    // DefaultDir + name + ".pre" into the store, through the settings' edited and active
    // copies and the slot tables.
    bool CopyPreset(const QString &name, TSettings &settings, TWl &working, TWl &committed,
                    QString &mainTextName, QString &committedMainTextName);

    // The active preset to DefaultDir + name + ".pre", then the main settings to
    // DefaultDir + "ZEP.ini" in their shipped form.
    bool SaveAsDefaults(const TSettings &settings, const TWl &committed,
                        const QString &mainTextName, QString *error = nullptr);

    // "Misc"/"StartUpMode", "Misc"/"SkipLngMsg" and the update reminder's "days"; -1 when
    // missing.
    int StartUpMode() const;
    bool setStartUpMode(int mode);
    int SkipLngMsg() const;
    bool setSkipLngMsg(int value);
    int UpdateReminderDays() const;
    bool setUpdateReminderDays(int days);
    static QString updateReminderSection(); // "UpdMsg" + the program version

private:
    bool writeOptionKeys(const QString &presetName, const std::function<void(IniFile &)> &write);
    int readMainInteger(const QString &section, const QString &key) const;
    bool writeMainInteger(const QString &section, const QString &key, int value);

    SettingsStore &m_store;
    QHash<QString, IniFile> m_known; // by file path
    QString m_defaultDir;
    QString m_instanceSuffix;
};

// Names of the presets the shipped "ZEP.ini" names: the current and New Testament preset
// ("default.pre") and the Old Testament preset ("OT.pre").
inline const char *const kShippedPresetName = "default";
inline const char *const kShippedPresetNT = "default";
inline const char *const kShippedPresetOT = "OT";

// For the data builder: writes a full preset file (every key a preset holds, the line options
// included) from a slot table, its main text and line options, with every other value at its
// default. `path` is the ".pre" file, usually DefaultDir + name + ".pre".
bool writePresetFile(const QString &path, const TWl &wl, const QString &mainTextName,
                     const LineOptions &lineOptions, QString *error = nullptr);

} // namespace zep
