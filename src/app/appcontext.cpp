#include "app/appcontext.h"

#include "app/instanceserver.h"
#include "core/messages.h"
#include "textdb/bookref.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"

#include <algorithm>

namespace zep {

AppContext::AppContext(MessageSink &messages, const AppDirs &dirs, const QString &settingsRoot)
    : m_messages(messages), m_dirs(dirs), m_store(settingsRoot),
      m_access(m_store, dirs.defaultDir, InstanceSuffix)
{
}

AppContext::~AppContext() = default;

void AppContext::setInstanceNo(int n)
{
    InstanceNo = std::clamp(n, 1, kMaxInstances);
    InstanceSuffix = instanceSuffixFor(InstanceNo);
    m_access.setInstanceSuffix(InstanceSuffix);
}

ScriptOptions AppContext::mainTextScript() const
{
    if (!Settings)
        return ScriptOptions{false, false, HebrewMainText};
    const LineOptions &o = Settings->active.lineOptions;
    return ScriptOptions{o.translit, o.ModernGreek, HebrewMainText};
}

void AppContext::Commit()
{
    if (Settings)
        Settings->Commit();
    if (IntLin) {
        IntLin->WlCommitted = IntLin->Wl;
        IntLin->MainTextNameCommitted = IntLin->MainTextName;
        IntLin->DataDirCommitted = IntLin->DataDir;
        if (Settings) {
            const LineOptions &o = Settings->active.lineOptions;
            IntLin->Switches.variantBool = o.variantBool;
            IntLin->Switches.toggles = o.toggles;
            IntLin->Switches.TxtCmsShow = o.TxtCmsShow;
            IntLin->Switches.ShowNonEntries = o.ShowNonEntries;
        }
    }
    mainCaption = buildMainCaption();
}

void AppContext::Revert()
{
    if (Settings)
        Settings->Revert();
    if (IntLin) {
        IntLin->Wl = IntLin->WlCommitted;
        IntLin->MainTextName = IntLin->MainTextNameCommitted;
        IntLin->DataDir = IntLin->DataDirCommitted;
    }
}

namespace {

QString activePreset(const std::unique_ptr<TSettings> &settings)
{
    return settings ? settings->active.presetName : QStringLiteral("default");
}

} // namespace

bool AppContext::writeOption(const QString &section, const QString &key, bool value)
{
    const QString preset = activePreset(Settings);
    if (m_access.WriteOption(preset, section, key, value))
        return true;
    m_messages.error(QStringLiteral("Write Error ") + m_store.filePath(presetKey(preset)));
    return false;
}

bool AppContext::writeOption(const QString &section, const QString &key, qint32 value)
{
    const QString preset = activePreset(Settings);
    if (m_access.WriteOption(preset, section, key, value))
        return true;
    m_messages.error(QStringLiteral("Write Error ") + m_store.filePath(presetKey(preset)));
    return false;
}

bool AppContext::writeVariantSwitches()
{
    if (!Settings)
        return false;
    const QString preset = activePreset(Settings);
    if (m_access.WriteVariantSwitches(preset, *Settings))
        return true;
    m_messages.error(QStringLiteral("Write Error ") + m_store.filePath(presetKey(preset)));
    return false;
}

QString AppContext::buildMainCaption() const
{
    if (!IntLin)
        return QString();
    QStringList names;
    const TWl &wl = IntLin->Wl;
    for (int i = 1; i < wl.count && i < kMaxWordLists; ++i) {
        const Tsubl &s = wl.slot(i);
        if (!s.visible)
            continue;
        QString n = s.fileName;
        const qsizetype dot = n.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            n.truncate(dot);
        names << n;
    }
    return IntLin->MainTextName + QStringLiteral(" : ") + names.join(QStringLiteral(" / "));
}

Testaments AppContext::presetTestaments(const QString &presetName) const
{
    const QString text = m_access.presetMainText(presetName);
    if (text.isEmpty())
        return Testaments::Both;
    return IntLin ? testamentsFromCoverage(IntLin->Coverage(text)) : Testaments::None;
}

} // namespace zep
