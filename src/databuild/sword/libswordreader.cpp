#include "databuild/sword/swordfunctions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <swmgr.h>
#include <swmodule.h>
#include <thread>
#include <vector>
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

struct RawVerse
{
    long index = 0; // of the verse key
    QByteArray cleaned;
    bool hasText = false;
    SwordVerse verse;
};

// Turns each verse's cleaned entry into its plain text. Each worker has a manager, module and
// key of its own, made and freed here on the calling thread (libsword shares its file cache
// and locales between managers); a verse is filtered with its own key set, as when read alone.
// The one thing the filters of two managers both write is VerseKey's count of instances,
// which libsword never reads (helgrind finds nothing else).
template <typename Decode>
bool stripInParallel(const QString &module, std::vector<RawVerse> &raws, const Decode &decode)
{
    struct Worker
    {
        std::unique_ptr<sword::SWMgr> mgr;
        sword::SWModule *module = nullptr;
        std::unique_ptr<sword::SWKey> key;
    };
    const std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<Worker> workers(std::min(count, std::max<std::size_t>(1, raws.size())));
    for (Worker &w : workers) {
        w.mgr = std::make_unique<sword::SWMgr>();
        w.module = w.mgr->getModule(module.toUtf8().constData());
        if (!w.module)
            return false;
        w.key.reset(w.module->createKey());
        auto *vk = dynamic_cast<sword::VerseKey *>(w.key.get());
        if (!vk)
            return false;
        vk->setIntros(false);
    }
    const std::size_t share = (raws.size() + workers.size() - 1) / workers.size();
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < workers.size(); ++t)
            threads.emplace_back([&, t] {
                Worker &w = workers[t];
                const std::size_t end = std::min(raws.size(), (t + 1) * share);
                for (std::size_t i = t * share; i < end; ++i) {
                    RawVerse &r = raws[i];
                    if (!r.hasText)
                        continue;
                    w.key->setIndex(r.index);
                    w.module->setKey(w.key.get());
                    const sword::SWBuf text =
                        w.module->renderText(r.cleaned.constData(), int(r.cleaned.size()), false);
                    r.verse.text = decode(text.c_str()).simplified();
                    r.cleaned = {};
                }
            });
    } // joined here
    return true;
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
    // The entries are read in order here; their filtering, most of the time, is shared out.
    std::vector<RawVerse> raws;
    vk->setIntros(false);
    for (vk->setPosition(sword::TOP); !vk->popError(); vk->increment()) {
        m->setKey(vk);
        const QString raw = decode(m->getRawEntry());
        RawVerse r;
        r.index = vk->getIndex();
        if (!raw.trimmed().isEmpty()) {
            r.cleaned = prepare(raw).toUtf8();
            r.hasText = true;
        }
        SwordVerse &v = r.verse;
        v.osisBook = QString::fromLatin1(vk->getOSISBookName());
        v.chapter = vk->getChapter();
        v.verse = vk->getVerse();
        raws.push_back(std::move(r));
    }
    if (!stripInParallel(module, raws, decode)) {
        if (error)
            *error = QStringLiteral("SWORD module \"%1\" could not be opened again").arg(module);
        return false;
    }
    // an empty verse stays: it keeps the readers from running on into the next chapter
    out.verses.reserve(qsizetype(raws.size()));
    for (RawVerse &r : raws)
        out.verses.append(std::move(r.verse));
    return true;
}

} // namespace

} // namespace zep

extern "C" Q_DECL_EXPORT const zep::SwordFunctions zephalon_sword_functions = {zep::bibleModules,
                                                                               zep::read};
