#include "concordant/consistency.h"

#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/rowtext.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace zep {

namespace {

// A place's text in a slot is fixed by its word code and selector byte; texts are interned so
// that grouping compares small integers.
class TextInterner
{
public:
    TextInterner(const TintLin &il, int slot) : m_il(&il), m_slot(slot) {}

    int idAt(quint16 code, qint32 place)
    {
        const quint8 sel = m_il->Selectors[size_t(m_slot)].at(place);
        // Most places show the first rendering: those go through a table by word code.
        if (sel == 0) {
            if (code >= m_first.size())
                m_first.resize(code + 1, -1);
            int &id = m_first[code];
            if (id < 0)
                id = intern(m_il->EntryText(m_slot, code, 0));
            return id;
        }
        const quint32 cell = (quint32(code) << 8) | sel;
        auto it = m_cells.constFind(cell);
        if (it != m_cells.constEnd())
            return *it;
        const int id = intern(m_il->EntryText(m_slot, code, sel));
        m_cells.insert(cell, id);
        return id;
    }
    const QByteArray &text(int id) const { return m_texts[id]; }
    bool empty(int id) const { return m_empty[size_t(id)]; }
    int slot() const { return m_slot; }

private:
    int intern(const QByteArray &text)
    {
        auto t = m_ids.constFind(text);
        if (t != m_ids.constEnd())
            return *t;
        const int id = int(m_texts.size());
        m_texts.append(text);
        m_empty.push_back(text.trimmed().isEmpty());
        m_ids.insert(text, id);
        return id;
    }

    const TintLin *m_il;
    int m_slot;
    std::vector<int> m_first;
    std::vector<bool> m_empty;
    QHash<quint32, int> m_cells;
    QHash<QByteArray, int> m_ids;
    QList<QByteArray> m_texts;
};

QString csvField(QString s)
{
    if (s.contains(QLatin1Char('"')) || s.contains(QLatin1Char(',')) ||
        s.contains(QLatin1Char('\n')))
        s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
            QLatin1Char('"');
    return s;
}

QStringList passagesOf(const QList<qint32> &places, const std::function<QString(qint32)> &passageOf)
{
    QStringList out;
    out.reserve(places.size());
    for (qint32 p : places)
        out.append(passageOf ? passageOf(p) : QString::number(p));
    return out;
}

} // namespace

bool parseConsistencyKey(const QString &name, ConsistencyKey &key)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("lemma+parsing"))
        key = ConsistencyKey::LemmaParsing;
    else if (n == QLatin1String("lemma"))
        key = ConsistencyKey::Lemma;
    else if (n == QLatin1String("strong"))
        key = ConsistencyKey::Strong;
    else
        return false;
    return true;
}

QString consistencyKeyName(ConsistencyKey key)
{
    switch (key) {
    case ConsistencyKey::LemmaParsing:
        return QStringLiteral("lemma+parsing");
    case ConsistencyKey::Lemma:
        return QStringLiteral("lemma");
    case ConsistencyKey::Strong:
        return QStringLiteral("strong");
    }
    return {};
}

QList<qint32> ConsistencyGroup::places() const
{
    QList<qint32> all;
    for (const ConsistencyRendering &r : renderings)
        all += r.places;
    std::sort(all.begin(), all.end());
    return all;
}

int consistencyRowNamed(const TintLin &il, const QString &name)
{
    const QString n = name.trimmed();
    for (int s = 1; s < il.Wl.count; ++s) {
        const Tsubl &sub = il.Wl.slot(s);
        QString base = sub.fileName;
        if (base.endsWith(QLatin1String(".wl"), Qt::CaseInsensitive))
            base.chop(3);
        if (n.compare(base, Qt::CaseInsensitive) == 0 ||
            n.compare(sub.id, Qt::CaseInsensitive) == 0 ||
            n.compare(sub.caption(), Qt::CaseInsensitive) == 0)
            return s;
    }
    return -1;
}

QList<int> consistencyKeySlots(const TintLin &il, ConsistencyKey key, QString *why)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return QList<int>();
    };
    // The parsing row: the Hebrew one by its special name, the Greek one by its file name.
    int parsing = il.Special.P_WHM;
    if (parsing <= 0)
        parsing = consistencyRowNamed(il, QStringLiteral("Parsing"));
    switch (key) {
    case ConsistencyKey::LemmaParsing:
        if (il.Special.Lemma <= 0)
            return fail(QStringLiteral("The text has no lemma sublinear (Lemma.wl)."));
        if (parsing <= 0)
            return fail(QStringLiteral("The text has no parsing sublinear."));
        return {il.Special.Lemma, parsing};
    case ConsistencyKey::Lemma:
        if (il.Special.Lemma <= 0)
            return fail(QStringLiteral("The text has no lemma sublinear (Lemma.wl)."));
        return {il.Special.Lemma};
    case ConsistencyKey::Strong:
        if (il.Special.strong <= 0)
            return fail(QStringLiteral("The text has no Strong's number sublinear (strong.wl)."));
        return {il.Special.strong};
    }
    return {};
}

QList<ConsistencyGroup> buildConsistencyReport(const TintLin &il, const ConsistencyRequest &request)
{
    const QList<int> keySlots = consistencyKeySlots(il, request.key);
    if (keySlots.isEmpty() || request.row <= 0 || request.row >= il.Wl.count)
        return {};

    TextInterner rendering(il, request.row);
    std::vector<TextInterner> keys;
    for (int s : keySlots)
        keys.emplace_back(il, s);

    // One record per keyed place, grouped afterwards by sorting: cheaper than a hash of lists.
    struct Keyed
    {
        int group;
        int rendering;
        qint32 place;
    };
    QHash<quint64, int> groupOf;
    QList<std::array<int, 2>> groupKeys;
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(il.Gs.size()));

    TGndStream walk(il.Gs, il.Switches);
    walk.Start = qMax<qint32>(0, request.start);
    walk.End =
        request.end >= walk.Start ? qMin(request.end, il.Gs.lastPosition()) : il.Gs.lastPosition();
    walk.Prepare();
    while (walk.Next()) {
        const qint32 place = walk.WordPos;
        const quint16 code = il.Gs.at(place);
        quint64 k = 0;
        bool hasKey = true;
        std::array<int, 2> ids{};
        for (size_t i = 0; i < keys.size(); ++i) {
            const int id = keys[i].idAt(code, place);
            if (keys[i].empty(id)) {
                hasKey = false;
                break;
            }
            ids[i] = id;
            k = (k << 32) | quint32(id);
        }
        if (!hasKey)
            continue;
        const int r = rendering.idAt(code, place);
        if (rendering.empty(r))
            continue;
        auto it = groupOf.constFind(k);
        int g;
        if (it == groupOf.constEnd()) {
            g = int(groupKeys.size());
            groupKeys.append(ids);
            groupOf.insert(k, g);
        } else {
            g = *it;
        }
        keyed.push_back({g, r, place});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return a.group != b.group ? a.group < b.group : a.rendering < b.rendering;
    });

    const RowTextForm shownRendering = RowTextForm::forRow(il, request.row);
    QList<RowTextForm> shownKeys;
    for (int s : keySlots)
        shownKeys.append(RowTextForm::forRow(il, s));

    QList<ConsistencyGroup> out;
    for (size_t from = 0; from < keyed.size();) {
        size_t to = from;
        bool several = false;
        while (to < keyed.size() && keyed[to].group == keyed[from].group) {
            several = several || keyed[to].rendering != keyed[from].rendering;
            ++to;
        }
        if (!several) {
            from = to;
            continue;
        }
        ConsistencyGroup group;
        const std::array<int, 2> &ids = groupKeys[keyed[from].group];
        QStringList keyTexts;
        for (size_t i = 0; i < keys.size(); ++i)
            keyTexts.append(shownKeys[qsizetype(i)].shown(keys[i].text(ids[i])));
        group.key = keyTexts.join(QLatin1Char(' '));
        for (size_t at = from; at < to;) {
            const int id = keyed[at].rendering;
            ConsistencyRendering r;
            r.stored = rendering.text(id);
            r.text = shownRendering.shown(r.stored);
            for (; at < to && keyed[at].rendering == id; ++at)
                r.places.append(keyed[at].place);
            r.count = qint32(r.places.size());
            group.total += r.count;
            group.renderings.append(r);
        }
        std::sort(group.renderings.begin(), group.renderings.end(),
                  [](const ConsistencyRendering &a, const ConsistencyRendering &b) {
                      if (a.count != b.count)
                          return a.count > b.count;
                      return a.stored < b.stored;
                  });
        out.append(group);
        from = to;
    }
    std::sort(out.begin(), out.end(), [](const ConsistencyGroup &a, const ConsistencyGroup &b) {
        if (a.renderings.size() != b.renderings.size())
            return a.renderings.size() > b.renderings.size();
        const double sa = a.largestShare(), sb = b.largestShare();
        if (sa != sb)
            return sa < sb;
        if (a.total != b.total)
            return a.total > b.total;
        return a.key < b.key;
    });
    return out;
}

QString consistencyCsv(const QList<ConsistencyGroup> &groups,
                       const std::function<QString(qint32)> &passageOf)
{
    QString out = QStringLiteral("key,renderings,share of largest,rendering,count,places\n");
    for (const ConsistencyGroup &g : groups) {
        for (const ConsistencyRendering &r : g.renderings) {
            out += csvField(g.key) + QLatin1Char(',') + QString::number(g.renderings.size()) +
                   QLatin1Char(',') + QString::number(g.largestShare(), 'f', 3) + QLatin1Char(',') +
                   csvField(r.text) + QLatin1Char(',') + QString::number(r.count) +
                   QLatin1Char(',') +
                   csvField(passagesOf(r.places, passageOf).join(QLatin1String("; "))) +
                   QLatin1Char('\n');
        }
    }
    return out;
}

QString consistencyHtml(const QList<ConsistencyGroup> &groups, const QString &title,
                        const std::function<QString(qint32)> &passageOf)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                  title.toHtmlEscaped() + QStringLiteral("</title></head><body>\n<h1>") +
                  title.toHtmlEscaped() +
                  QStringLiteral("</h1>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                                 "<tr><th>Key</th><th>Renderings</th><th>Share of largest</th>"
                                 "<th>Rendering</th><th>Count</th><th>Places</th></tr>\n");
    for (const ConsistencyGroup &g : groups) {
        bool first = true;
        for (const ConsistencyRendering &r : g.renderings) {
            out += QStringLiteral("<tr>");
            if (first) {
                const QString span = QString::number(g.renderings.size());
                out += QStringLiteral("<td rowspan=\"%1\">%2</td><td rowspan=\"%1\">%1</td>"
                                      "<td rowspan=\"%1\">%3%</td>")
                           .arg(span, g.key.toHtmlEscaped(),
                                QString::number(100.0 * g.largestShare(), 'f', 1));
                first = false;
            }
            out +=
                QStringLiteral("<td>%1</td><td>%2</td><td>%3</td></tr>\n")
                    .arg(r.text.toHtmlEscaped(), QString::number(r.count),
                         passagesOf(r.places, passageOf).join(QLatin1String("; ")).toHtmlEscaped());
        }
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    return out;
}

} // namespace zep
