#include "userwork/userworktext.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "textdb/intlin.h"

#include <QDir>
#include <QFileInfo>

namespace zep {

QStringList userWorkMainTexts(const QString &interlinearDir)
{
    QStringList texts;
    const QDir inter(interlinearDir);
    for (const QString &name : inter.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(
                inter.filePath(name + QLatin1Char('/') + name + QStringLiteral(".WL0"))))
            texts << name;
    return texts;
}

std::unique_ptr<TintLin> loadUserWorkText(const AppDirs &dirs, const QString &name,
                                          MessageSink &messages, WordListDepth depth)
{
    auto lin = std::make_unique<TintLin>();
    lin->InterlinearDir = dirs.interlinearDir;
    lin->Wl = TWl();
    lin->setMainText(name);
    int slot = 1;
    for (const QString &f :
         QDir(lin->DataDir).entryList({QStringLiteral("*.wl")}, QDir::Files, QDir::Name)) {
        if (slot >= kMaxWordLists)
            break;
        if (isTemporaryFileName(f))
            continue;
        lin->Wl.slot(slot).fileName = f;
        lin->Wl.slot(slot).visible = true;
        ++slot;
    }
    lin->Wl.count = quint8(slot);
    if (!lin->ReadGroundStream()) {
        messages.error(QStringLiteral("Open Error ") + lin->DataDir + name + QStringLiteral(".gs"));
        return nullptr;
    }
    if (!lin->LoadAtStartUp(messages, {}, depth))
        return nullptr;
    // Word ids are made of the main text's forms.
    if (depth == WordListDepth::Headers && !lin->LoadSlotEntries(0, messages))
        return nullptr;
    return lin;
}

} // namespace zep
