#include "databuild/sword/swordfunctions.h"

#include <cstring>
#include <memory>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

namespace zep {

namespace {

QString entry(const sword::SWModule *m, const char *key)
{
    const char *v = m->getConfigEntry(key);
    return v ? QString::fromUtf8(v).trimmed() : QString();
}

QList<SwordModuleInfo> bibleModules()
{
    sword::SWMgr mgr;
    QList<SwordModuleInfo> out;
    for (auto it = mgr.getModules().begin(); it != mgr.getModules().end(); ++it) {
        const sword::SWModule *m = it->second;
        if (std::strcmp(m->getType(), "Biblical Texts") != 0)
            continue;
        SwordModuleInfo info;
        info.name = QString::fromUtf8(m->getName());
        info.description = QString::fromUtf8(m->getDescription()).trimmed();
        info.language = QString::fromUtf8(m->getLanguage()).trimmed();
        out.append(info);
    }
    return out;
}

bool read(const QString &module, SwordModuleText &out, QString *error,
          QString (*prepare)(const QString &raw))
{
    sword::SWMgr mgr;
    sword::SWModule *m = mgr.getModule(module.toUtf8().constData());
    if (!m) {
        if (error)
            *error = QStringLiteral("SWORD module \"%1\" is not installed").arg(module);
        return false;
    }
    if (std::strcmp(m->getType(), "Biblical Texts") != 0) {
        if (error)
            *error = QStringLiteral("SWORD module \"%1\" is not a Bible text").arg(module);
        return false;
    }
    out = SwordModuleText();
    out.module = module;
    out.description = QString::fromUtf8(m->getDescription());
    out.version = entry(m, "Version");
    out.copyright = entry(m, "Copyright");
    if (out.copyright.isEmpty())
        out.copyright = entry(m, "ShortCopyright");
    out.license = entry(m, "DistributionLicense");
    out.copyrightNotes = entry(m, "CopyrightNotes");
    const bool latin1 = m->getEncoding() == sword::ENC_LATIN1;
    auto decode = [latin1](const char *s) {
        return latin1 ? QString::fromLatin1(s) : QString::fromUtf8(s);
    };

    std::unique_ptr<sword::SWKey> key(m->createKey());
    auto *vk = dynamic_cast<sword::VerseKey *>(key.get());
    if (!vk) {
        if (error)
            *error = QStringLiteral("SWORD module \"%1\" has no verse keys").arg(module);
        return false;
    }
    vk->setIntros(false);
    for (vk->setPosition(sword::TOP); !vk->popError(); vk->increment()) {
        m->setKey(vk);
        const QString raw = decode(m->getRawEntry());
        QString text;
        if (!raw.trimmed().isEmpty()) {
            const QByteArray cleaned = prepare(raw).toUtf8();
            text = decode(m->stripText(cleaned.constData(), int(cleaned.size()))).simplified();
        }
        // an empty verse stays: it keeps the readers from running on into the next chapter
        SwordVerse v;
        v.osisBook = QString::fromLatin1(vk->getOSISBookName());
        v.chapter = vk->getChapter();
        v.verse = vk->getVerse();
        v.text = text;
        out.verses.append(std::move(v));
    }
    return true;
}

} // namespace

} // namespace zep

extern "C" Q_DECL_EXPORT const zep::SwordFunctions zephalon_sword_functions = {zep::bibleModules,
                                                                               zep::read};
