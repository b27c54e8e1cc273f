#pragma once

#include "app/settings.h"
#include "app/settingsaccess.h"
#include "core/appdirs.h"
#include "core/settingsstore.h"
#include "textdb/testaments.h"
#include "textdb/transliteration.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zep {

class MessageSink;
class TintLin;
class TGndStream;
class TbookRef;
class InstanceServer;

constexpr int kMaxInstances = 3;
constexpr int kMaxTranslations = 10;

// The application state and the global objects of the data model, created in the order of
// the start-up steps and kept until exit. Everything that used to be a global lives here.
class AppContext
{
public:
    // `settingsRoot` is the root of the settings store (SettingsStore::defaultRoot() for the
    // real program).
    AppContext(MessageSink &messages, const AppDirs &dirs, const QString &settingsRoot);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    MessageSink &messages() { return m_messages; }
    const AppDirs &dirs() const { return m_dirs; }
    void setDirs(const AppDirs &dirs) { m_dirs = dirs; }
    SettingsStore &store() { return m_store; }
    SettingsAccess &access() { return m_access; }

    // Instance number 1..3 and the suffix of the main settings key.
    int InstanceNo = 1;
    QString InstanceSuffix = QStringLiteral(".ini");
    void setInstanceNo(int n);

    bool StartingUp = false;
    bool ExitDone = false;
    bool ResetSettings = false;
    bool TerminateRequested = false;
    int startUpModeRead = -1;
    bool HebrewMainText = false;
    bool MissingScriptSupport = false;
    // How the main text is shown and typed now (transliteration, final sigma, Hebrew).
    ScriptOptions mainTextScript() const;
    QStringList translationNames; // up to 10
    QString title = QStringLiteral("ZEP");
    QString mainCaption;

    // The global objects; null until their start-up step has created them.
    std::unique_ptr<TSettings> Settings;
    std::unique_ptr<TintLin> IntLin;
    std::unique_ptr<TGndStream> GndStream;
    std::unique_ptr<TbookRef> BookRef;
    std::unique_ptr<InstanceServer> Instance;

    // Copies every edited copy to its active copy: the settings, the slot table, the main
    // text name and data directory, and the walker's switches.
    void Commit();
    // Copies every active copy back to the edited copy.
    void Revert();
    // A switched line option goes to the active preset at once, so it survives a crash.
    // A failed write is reported ("Write Error " and the file).
    bool writeOption(const QString &section, const QString &key, bool value);
    bool writeOption(const QString &section, const QString &key, qint32 value);
    bool writeVariantSwitches();

    // The main caption: main text name, " : ", the visible sublinears' names without
    // extension joined by " / ".
    QString buildMainCaption() const;

    // The testaments the main text of a preset covers; a preset naming no text counts as
    // both, a text without a readable stream as none.
    Testaments presetTestaments(const QString &presetName) const;

private:
    MessageSink &m_messages;
    AppDirs m_dirs;
    SettingsStore m_store;
    SettingsAccess m_access;
};

} // namespace zep
