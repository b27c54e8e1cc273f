#include "userwork/userworklinks.h"

#include "core/messages.h"
#include "notes/translink.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"
#include "textdb/txtdata.h"
#include "textdb/wordid.h"
#include "userwork/userwork.h"
#include "userwork/userworktext.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <memory>

namespace zep {

namespace {

constexpr int kSlot = 1;

// One translation's links to one main text, with what they are read against.
struct LinkContext
{
    std::unique_ptr<TTxtLinkStore> store;
    std::unique_ptr<TintLin> lin;
    QString translation;
    QString text;

    TTxtLink *set() const { return store->set(kSlot); }
    TtxtData *data() const { return store->textData(kSlot); }

    // The marker of the main-text verse with these labels, -1 when the text has none.
    qint32 placeBase(const UserWorkVerse &v) const
    {
        TPassageRef p;
        p.Bks = v.book;
        p.Chapter = quint8(v.chapter);
        p.Verse = qint16(v.verse);
        p.VerseSuffix = v.suffix;
        TCalcpos &table = lin->Calcpos();
        if (!table.PassageKnown(p))
            return -1;
        const qint32 at = PositionOf(table, *lin, p);
        return at >= 0 && isVerseMarker(lin->Gs.at(at)) ? at : -1;
    }
    QByteArray verseText(const tbcvs &labels) const
    {
        QByteArray text;
        if (!data()->GoTo(labels) || !data()->TakeVerse(text))
            return {};
        return text;
    }
};

std::unique_ptr<LinkContext> openLinks(const AppDirs &dirs, MessageSink &messages,
                                       const QString &translation, const QString &text)
{
    auto c = std::make_unique<LinkContext>();
    c->translation = translation;
    c->text = text;
    c->store = std::make_unique<TTxtLinkStore>(messages);
    c->store->directory = textLinksDir(dirs.programDir);
    c->store->builtDirectory = builtTextLinksDir(dirs.programDir);
    c->store->suffix = text;
    c->store->count = kSlot + 1;
    c->store->setFileName(kSlot, labelIndexedTextName(translation));
    if (!QFileInfo::exists(c->store->directory + labelIndexedTextName(translation)))
        return nullptr;
    const TTxtLink::ReadResult r = c->store->Load(kSlot);
    if (r == TTxtLink::ReadNoFile && !c->store->Init(kSlot))
        return nullptr;
    if (r != TTxtLink::ReadOk && r != TTxtLink::ReadNoFile)
        return nullptr;
    c->lin = loadUserWorkText(dirs, text, messages, WordListDepth::Headers);
    if (!c->lin || !c->data())
        return nullptr;
    return c;
}

// A verse's links in a form that compares whatever their ids: per link its spans and its
// word offsets, links in order.
using Canonical = QList<std::pair<QList<std::pair<int, int>>, QList<int>>>;

Canonical canonical(const QList<TTextLinkEntry> &spans, const QList<TWordLinkEntry> &words)
{
    QMap<int, std::pair<QList<std::pair<int, int>>, QList<int>>> byId;
    for (const TTextLinkEntry &s : spans)
        if (s.id > 0)
            byId[s.id].first.append({s.start, s.length});
    for (const TWordLinkEntry &w : words)
        if (w.id > 0)
            byId[w.id].second.append(w.offset);
    Canonical out;
    for (auto &[sp, wo] : byId) {
        std::sort(sp.begin(), sp.end());
        std::sort(wo.begin(), wo.end());
        out.append({sp, wo});
    }
    std::sort(out.begin(), out.end());
    return out;
}

UserWorkVerse verseOf(const tbcvs &labels)
{
    const std::optional<TPassageRef> p = PassageFromLabels(labels);
    if (!p)
        return {};
    return {displayBookCode(p->Bks.toUpper()), p->Chapter, p->Verse, ' '};
}

tbcvs labelsOf(const UserWorkVerse &v, const QString &book)
{
    return tbcvs{book.toLatin1(), QByteArray::number(v.chapter), QByteArray::number(v.verse)};
}

QString linkName(const UserWorkItem &item)
{
    return QStringLiteral("links %1/%2 %3").arg(item.translation, item.text, item.verse.toString());
}

} // namespace

void collectUserLinks(const AppDirs &dirs, MessageSink &messages, QList<UserWorkItem> &items)
{
    const QDir links(textLinksDir(dirs.programDir));
    for (const QString &text : userWorkMainTexts(dirs.interlinearDir)) {
        for (const QString &lit :
             links.entryList({QStringLiteral("*.lit")}, QDir::Files, QDir::Name)) {
            const QString translation = QFileInfo(lit).completeBaseName();
            const QString own =
                links.filePath(translation + QLatin1Char('_') + text + QStringLiteral(".tlk"));
            if (!QFileInfo::exists(own) || !isUserWorkName(translation) || !isUserWorkName(text))
                continue;
            const std::unique_ptr<LinkContext> c = openLinks(dirs, messages, translation, text);
            if (!c)
                continue;
            TTxtLink built;
            const bool haveBuilt = built.Read(builtTextLinksDir(dirs.programDir) +
                                              QFileInfo(own).fileName()) == TTxtLink::ReadOk;
            built.base = c->set()->base;
            const WordIds ids(*c->lin);
            const TTxtLink &set = *c->set();
            for (int v = 0; v < set.verseSlots(); ++v) {
                const qint32 verse = set.base + v;
                const QList<TTextLinkEntry> spans = set.verseSpans(verse);
                const QList<TWordLinkEntry> words = set.verseWords(verse);
                const Canonical mine = canonical(spans, words);
                if (mine == (haveBuilt ? canonical(built.verseSpans(verse), built.verseWords(verse))
                                       : Canonical()))
                    continue;
                const tbcvs labels = c->store->verseLabels(kSlot, verse);
                UserWorkItem item;
                item.kind = UserWorkItem::Links;
                item.translation = translation;
                item.text = text;
                item.verse = verseOf(labels);
                const qint32 base = c->placeBase(item.verse);
                if (item.verse.book.isEmpty() || base < 0)
                    continue;
                const QByteArray verseText = c->verseText(labels);
                QMap<int, UserWorkLink> byId;
                for (const TTextLinkEntry &s : spans)
                    if (s.id > 0)
                        byId[s.id].spans.append(
                            {s.start, s.length,
                             QString::fromLatin1(verseText.mid(s.start - 1, s.length))});
                for (const TWordLinkEntry &w : words)
                    if (const std::optional<WordId> id =
                            w.id > 0 ? ids.idAt(base + w.offset) : std::nullopt)
                        byId[w.id].words.append(id->toString());
                item.links = byId.values();
                items << item;
            }
        }
    }
}

void applyUserLinks(const AppDirs &dirs, MessageSink &messages,
                    const QList<const UserWorkItem *> &items, UserWorkReport &report)
{
    QMap<QString, std::shared_ptr<LinkContext>> contexts;
    QMap<QString, bool> changed;
    for (const UserWorkItem *item : items) {
        const QString key = item->translation + QLatin1Char('_') + item->text;
        auto notPlaced = [&](const QString &why) {
            report.notPlaced << QStringLiteral("line %1: ").arg(item->line) + linkName(*item) +
                                    QStringLiteral(": ") + why;
        };
        if (!contexts.contains(key))
            contexts.insert(key, openLinks(dirs, messages, item->translation, item->text));
        LinkContext *c = contexts.value(key).get();
        if (!c) {
            notPlaced(
                QStringLiteral("the program directory has no translation %1 or no main text %2")
                    .arg(item->translation, item->text));
            continue;
        }
        // The label-indexed text may keep Luke under either code.
        tbcvs labels = labelsOf(item->verse, item->verse.book);
        qint32 verse = c->store->translationVerse(kSlot, labels);
        if (verse < 0 && item->verse.book == QLatin1String("LUK")) {
            labels = labelsOf(item->verse, QStringLiteral("LUC"));
            verse = c->store->translationVerse(kSlot, labels);
        }
        TTxtLink &set = *c->set();
        const qint64 slot = qint64(verse) - set.base;
        if (verse < 0 || slot < 0 || slot >= set.verseSlots()) {
            notPlaced(QStringLiteral("%1 has no verse %2")
                          .arg(item->translation, item->verse.toString()));
            continue;
        }
        const qint32 base = c->placeBase(item->verse);
        if (base < 0) {
            notPlaced(QStringLiteral("%1 has no verse %2").arg(item->text, item->verse.toString()));
            continue;
        }
        const QByteArray verseText = c->verseText(labels);
        const WordIds ids(*c->lin);
        QList<TTextLinkEntry> spans;
        QList<TWordLinkEntry> words;
        QString problem;
        for (qsizetype i = 0; i < item->links.size() && problem.isEmpty(); ++i) {
            const qint16 id = qint16(i + 1);
            for (const UserWorkSpan &s : item->links[i].spans) {
                const QString now = QString::fromLatin1(verseText.mid(s.start - 1, s.length));
                if (now != s.text) {
                    problem = QStringLiteral("%1 reads \"%2\" at %3, not \"%4\"")
                                  .arg(item->translation, now)
                                  .arg(s.start)
                                  .arg(s.text);
                    break;
                }
                spans.append({id, qint16(s.start), qint16(s.length)});
            }
            for (const QString &w : item->links[i].words) {
                const WordPlace where = ids.place(*WordId::parse(w));
                const qint64 offset = qint64(where.position) - base;
                if (!where.placed()) {
                    problem = where.problem;
                    break;
                }
                if (offset < 0 || offset > 32767) {
                    problem = QStringLiteral("%1 is not in that verse").arg(w);
                    break;
                }
                words.append({id, qint16(offset)});
            }
        }
        if (!problem.isEmpty()) {
            notPlaced(problem);
            continue;
        }
        if (canonical(set.verseSpans(verse), set.verseWords(verse)) == canonical(spans, words)) {
            ++report.unchanged;
            continue;
        }
        // The verse's entries replaced; a neighbouring verse's marks stay.
        const int v = int(slot);
        for (const TWordLinkEntry &w : set.verseWords(verse))
            if (w.id <= 0)
                words.append(w);
        std::sort(spans.begin(), spans.end(),
                  [](const auto &a, const auto &b) { return a.start < b.start; });
        std::sort(words.begin(), words.end(),
                  [](const auto &a, const auto &b) { return a.offset < b.offset; });
        const int oldSpans = set.textIndex[v + 1] - set.textIndex[v];
        const int oldWords = set.wordIndex[v + 1] - set.wordIndex[v];
        set.textLinks.remove(set.textIndex[v], oldSpans);
        set.wordLinks.remove(set.wordIndex[v], oldWords);
        for (qsizetype i = 0; i < spans.size(); ++i)
            set.textLinks.insert(set.textIndex[v] + i, spans[i]);
        for (qsizetype i = 0; i < words.size(); ++i)
            set.wordLinks.insert(set.wordIndex[v] + i, words[i]);
        for (int k = v + 1; k < set.textIndex.size(); ++k) {
            set.textIndex[k] += int(spans.size()) - oldSpans;
            set.wordIndex[k] += int(words.size()) - oldWords;
        }
        changed[key] = true;
        ++report.placed;
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        LinkContext *c = contexts.value(it.key()).get();
        QString error;
        if (!c->store->Save(kSlot, &error)) {
            messages.error(QStringLiteral("Write Error ") + c->store->linkPath(kSlot) +
                           (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            report.allSaved = false;
        }
    }
}

} // namespace zep
