#pragma once

#include "core/inifile.h"

#include <QString>
#include <QStringList>

namespace zep {

// The user's settings store: a tree of keys under one root directory. A key that holds values
// is one ini file (its sections are the subkeys of the key); a key that holds keys is a
// directory. Key paths use "\" or "/" between names; names compare without case, so
// "software\zep2\ZEP.INI.ini" finds "Software/ZEP2/ZEP.ini.ini".
class SettingsStore
{
public:
    explicit SettingsStore(const QString &rootDir);

    // $XDG_CONFIG_HOME/zephalon (through QStandardPaths, so tests may redirect it).
    static QString defaultRoot();

    QString root() const { return m_root; }

    // The file of a key: existing names are matched without case, missing ones keep the
    // given spelling. Empty for a key that would leave the root (".." or empty names).
    QString filePath(const QString &key) const;
    bool keyExists(const QString &key) const;
    // The key's document, loaded; empty (with its path set) when the key does not exist yet.
    IniFile open(const QString &key) const;
    bool deleteKey(const QString &key);
    // Names of the keys directly below a key (files and directories).
    QStringList subkeys(const QString &key) const;

    // Presets are the keys below the product key whose names contain ".pre"; the preset name
    // is the part before ".pre".
    QStringList presetNames() const;

private:
    QString m_root;
};

// Key names of this program's settings.
QString productKey();                                   // "Software\ZEP2"
QString mainSettingsKey(const QString &instanceSuffix); // product key + "\ZEP.ini" + suffix
QString presetKey(const QString &presetName);           // product key + "\" + name + ".pre"
QString editInfoKey(const QString &mainTextName);       // product key + "\EditInfo\WL\" + name

} // namespace zep
