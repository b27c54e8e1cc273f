#include "cli/tooldatabase.h"
#include "cli/toolcommand.h"

#include "app/settings.h"
#include "app/startup.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "textdb/calcpos.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"
#include "textdb/wordlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zep {

ToolDatabase::ToolDatabase(MessageSink &messages) : m_messages(messages) {}

ToolDatabase::ToolDatabase(const ToolInvocation &inv) : m_messages(inv.messages)
{
    openProgramDir(inv.programDir, QCoreApplication::applicationDirPath());
}

ToolDatabase::~ToolDatabase() = default;

void ToolDatabase::openProgramDir(const QString &programDir, const QString &executableDir)
{
    const AppDirs dirs = AppDirs::resolve(executableDir, programDir);
    m_app = std::make_unique<AppContext>(m_messages, dirs, SettingsStore::defaultRoot());
    m_app->Settings = std::make_unique<TSettings>();
    m_app->IntLin = std::make_unique<TintLin>();
    m_app->IntLin->InterlinearDir = dirs.interlinearDir;

    m_texts.clear();
    const QDir inter(dirs.interlinearDir);
    for (const QString &name : inter.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(
                inter.filePath(name + QLatin1Char('/') + name + QStringLiteral(".WL0"))))
            m_texts << name;
}

QStringList ToolDatabase::translationNames() const
{
    return zep::translationNames(m_app->dirs().programDir);
}

bool ToolDatabase::readDefaultPreset(QString &presetText)
{
    const QString defaultDir = m_app->dirs().defaultDir;
    IniFile main(defaultDir + QStringLiteral("ZEP.ini"));
    if (!main.load())
        return false;
    const QString preset = main.readString(QStringLiteral("misc"), QStringLiteral("presetName"),
                                           QStringLiteral("default"));
    IniFile pre(defaultDir + preset + QStringLiteral(".pre"));
    if (!pre.load())
        return false;
    TintLin &il = intLin();
    m_app->Settings->setLayoutDefaults(il.Wl);
    m_app->Settings->ReadPreset(pre, true, PresetTarget{il.Wl, presetText});
    return true;
}

void ToolDatabase::useAllWordLists(const QString &textName)
{
    TintLin &il = intLin();
    il.Wl = TWl();
    m_app->Settings->setLayoutDefaults(il.Wl);
    const QDir data(il.InterlinearDir + textName);
    const QStringList files = data.entryList({QStringLiteral("*.wl")}, QDir::Files, QDir::Name);
    int slot = 1;
    for (const QString &f : files) {
        if (slot >= kMaxWordLists)
            break;
        il.Wl.slot(slot).fileName = f;
        il.Wl.slot(slot).visible = true;
        ++slot;
    }
    il.Wl.count = quint8(slot);
}

bool ToolDatabase::loadText(const QString &textName, TextParts parts)
{
    if (m_texts.isEmpty()) {
        m_messages.error(QStringLiteral("No original text available in ") +
                         m_app->dirs().interlinearDir);
        return false;
    }
    QString presetText;
    const bool havePreset = readDefaultPreset(presetText);
    QString name = textName;
    if (name.isEmpty())
        name = havePreset && m_texts.contains(presetText) ? presetText : m_texts.first();
    if (!m_texts.contains(name)) {
        m_messages.error(QStringLiteral("No original text named ") + name + QStringLiteral(" in ") +
                         m_app->dirs().interlinearDir);
        return false;
    }
    if (!havePreset || presetText != name)
        useAllWordLists(name);

    TintLin &il = intLin();
    il.setMainText(name);
    m_app->Commit();
    if (parts != TextParts::SlotTable && !il.ReadGroundStream()) {
        m_messages.error(il.DataDir + name + QStringLiteral(".gs - could not be read"));
        return false;
    }
    const WordListDepth depth =
        parts == TextParts::Whole ? WordListDepth::Entries : WordListDepth::Headers;
    if (!il.LoadAtStartUp(m_messages, {}, depth))
        return false;
    m_app->Commit();
    return true;
}

bool ToolDatabase::loadSlots(const QList<int> &slots)
{
    QList<int> read;
    for (int slot : slots) {
        if (read.contains(slot))
            continue;
        if (!intLin().LoadSlotEntries(slot, m_messages))
            return false;
        read << slot;
    }
    return true;
}

QString mapStoredText(const QByteArray &stored, const TCharMapList &map)
{
    QString out;
    out.reserve(stored.size());
    for (char c : stored)
        out += QChar(map.drawn(quint8(c)));
    return out;
}

namespace {

qint32 passagePosition(TintLin &il, const QString &text, MessageSink &messages)
{
    const std::optional<TPassageRef> p = ParsePassage(text);
    TCalcpos &table = il.Calcpos();
    if (!p || !table.PassageKnown(*p)) {
        messages.error(QStringLiteral("Unknown passage: ") + text);
        return -1;
    }
    return PositionOf(table, il, *p);
}

} // namespace

bool resolvePassageRange(TintLin &il, const QString &first, const QString &last,
                         MessageSink &messages, qint32 &start, qint32 &end)
{
    start = passagePosition(il, first, messages);
    const qint32 lastVerse = start < 0 ? -1 : passagePosition(il, last, messages);
    if (start < 0 || lastVerse < 0)
        return false;
    if (lastVerse < start) {
        messages.error(QStringLiteral("The range ends before it starts: ") + first +
                       QStringLiteral(" - ") + last);
        return false;
    }
    // The range ends just before the marker of the verse after the last one.
    const TMoveVerses after = il.MoveVerses(lastVerse, 1, true);
    end = after.position > lastVerse && isVerseMarker(il.Gs.at(after.position))
              ? after.position - 1
              : il.Gs.lastPosition();
    return true;
}

} // namespace zep
