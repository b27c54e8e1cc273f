#include "mainwin/panellayouts.h"

#include "app/inifields.h"
#include "core/inifile.h"

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

const char *const kSectionNames[kPanelCount] = {"PanelInt", "PanelCV", "PanelSR", "PanelTrn"};

TPanelRec rec(int dock, bool visible, int restoreTop, bool minimized)
{
    TPanelRec r;
    r.dockTag = dock;
    r.visible = visible;
    r.SplitHeight = 300;
    r.restoreTop = restoreTop;
    r.Minimized = minimized;
    return r;
}

} // namespace

TLayoutSlot defaultLayoutSlot(int n)
{
    TLayoutSlot s;
    // Interlinear, concordant view, search results, translations: dock / visible /
    // restore top / minimized per layout.
    struct Row
    {
        int trnDock;
        bool trnVisible;
        bool cvMin;
        bool srMin;
        int mode;
    };
    static const Row rows[kLayoutCount] = {{DockRight, true, false, false, 2},
                                           {DockClient, true, true, true, 2},
                                           {DockRight, false, false, true, 2},
                                           {DockClient, false, true, false, 2},
                                           {DockClient, false, true, true, 4}};
    const Row &r = rows[std::clamp(n, 1, kLayoutCount) - 1];
    s.panel(PanelInt) = rec(DockClient, true, 0, false);
    s.panel(PanelCV) = rec(DockClient, true, 300, r.cvMin);
    s.panel(PanelSR) = rec(DockClient, true, 500, r.srMin);
    s.panel(PanelTN) = rec(r.trnDock, r.trnVisible, 700, false);
    s.intMode = r.mode;
    if (n == 1) {
        s.panel(PanelSR).DockPos = 300;
        s.panel(PanelTN).DockPos = 600;
        s.panel(PanelTN).Width = 250;
    }
    return s;
}

QString layoutSection(int tag, int n)
{
    return QLatin1String(kSectionNames[std::clamp(tag, 1, kPanelCount) - 1]) + QString::number(n);
}

namespace {

qint32 dockTagOrClient(qint32 v, qint32)
{
    return (v < DockClient || v > DockTop) ? DockClient : v;
}

qint32 columnsOneToTen(qint32 v, qint32)
{
    return std::clamp(v, 1, kMaxLayoutColumns);
}

// The keys of layout n in file order, bound to `slot`; a missing key keeps the slot's value.
IniFieldTable layoutFields(int n, TLayoutSlot &slot)
{
    constexpr quint32 kAll = 1;
    IniFieldTable table;
    IniFieldRows rows(table);
    const auto add = [&](const QString &section, const char *key, auto *member) -> IniField & {
        return keepsCurrent(rows.one(kAll, section, QLatin1String(key), member));
    };
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        const QString s = layoutSection(tag, n);
        TPanelRec &p = slot.panel(tag);
        add(s, "dockTag", &p.dockTag).check = dockTagOrClient;
        add(s, "DockPos", &p.DockPos);
        add(s, "SplitHeight", &p.SplitHeight).check = atMost<kMaxSplitHeight>;
        add(s, "restoreTop", &p.restoreTop);
        add(s, "visible", &p.visible);
        add(s, "Minimized", &p.Minimized);
        add(s, "Maximized", &p.Maximized);
        add(s, "MaximizedMin", &p.MaximizedMin);
        add(s, "Width", &p.Width);
    }
    const QString si = layoutSection(PanelInt, n);
    add(si, "TNcolCnt", &slot.intColCnt).check = atMost<kMaxLayoutColumns>;
    add(si, "ttline", &slot.intFraction);
    add(si, "nIntLayoutMode", &slot.intMode);
    add(layoutSection(PanelTN, n), "TNColCnt", &slot.trnColCnt).check = columnsOneToTen;
    const QString ss = layoutSection(PanelSR, n);
    add(ss, "TNcolCnt", &slot.srColCnt).check = atMost<kMaxLayoutColumns>;
    add(ss, "ttline", &slot.srFraction);
    return table;
}

} // namespace

void readLayoutSlot(const IniFile &ini, int n, TLayoutSlot &slot)
{
    readFields(layoutFields(n, slot), ini, ~0u);
}

void writeLayoutSlot(IniFile &ini, int n, const TLayoutSlot &slot)
{
    // The writer only reads through the rows.
    writeFields(layoutFields(n, const_cast<TLayoutSlot &>(slot)), ini, ~0u);
}

void sectionsToIni(const PanelSections &sections, IniFile &ini)
{
    for (const auto &section : sections)
        for (const auto &kv : section.second)
            ini.writeString(section.first, kv.first, kv.second);
}

PanelSections iniToSections(const IniFile &ini)
{
    PanelSections out;
    for (const QString &s : ini.sections()) {
        QList<QPair<QString, QString>> values;
        for (const QString &k : ini.keys(s))
            values.append({k, ini.readString(s, k)});
        out.append({s, values});
    }
    return out;
}

// --- Panel stacks --------------------------------------------------------------------------

namespace {

constexpr int C = kCollapsedHeight;

// Panels before the maximized one collapse downward from the top, those after it upward
// from the end; the maximized panel keeps what is left.
void layoutAroundMaximized(QList<TStackEntry> &e, int k)
{
    const int last = int(e.size()) - 2;
    for (int i = 1; i <= k; ++i)
        e[i].top = e[i - 1].top + C;
    for (int i = last; i > k; --i)
        e[i].top = e[i + 1].top - C;
}

int maximizedIndex(const QList<TStackEntry> &e)
{
    for (int i = 0; i + 1 < int(e.size()); ++i)
        if (e[i].maximized)
            return i;
    return -1;
}

} // namespace

int stackHeight(const QList<TStackEntry> &entries, int i)
{
    if (i < 0 || i + 1 >= int(entries.size()))
        return C;
    return std::max(C, entries[i + 1].top - entries[i].top);
}

bool stackEntries(QList<TStackEntry> &e, int tag, int op, int value)
{
    // The end marker sorts last even when a panel reaches the bottom.
    std::stable_sort(e.begin(), e.end(), [](const TStackEntry &a, const TStackEntry &b) {
        if (a.top != b.top)
            return a.top < b.top;
        return a.tag != -1 && b.tag == -1;
    });
    if (e.isEmpty() || e.last().tag != -1)
        return false;
    int k = -1;
    for (int i = 0; i + 1 < int(e.size()); ++i)
        if (e[i].tag == tag)
            k = i;
    if (k < 0)
        return false;
    const int n = int(e.size()) - 1; // panels, without the end marker
    // Entry 0 has no top of its own to move: its height is where entry 1 begins.
    auto heightTop = [&](int i) -> int & { return i == 0 ? e[1].top : e[i].top; };

    switch (op) {
    case StackSetHeight: {
        if (k > 0)
            e[k].top = value;
        else if (e.size() >= 2)
            e[1].top = value;
        const int m = maximizedIndex(e);
        if (m >= 0) {
            layoutAroundMaximized(e, m);
        } else if (e[0].minimized) {
            e[1].top = e[0].top + C;
            for (int i = n - 1; i >= 0; --i)
                if (e[i].minimized)
                    e[i].top = e[i + 1].top - C;
        }
        break;
    }
    case StackMaximize:
        for (int i = 0; i < n; ++i) {
            if (!e[i].minimized)
                e[i].restoreTop = heightTop(i);
            e[i].maximized = false;
        }
        e[k].maximized = true;
        layoutAroundMaximized(e, k);
        break;
    case StackRestoreMaximized:
        for (int i = 0; i < n; ++i)
            if (!e[i].minimized)
                heightTop(i) = e[i].restoreTop;
        for (int i = 0; i < k; ++i)
            if (e[i].minimized)
                e[i + 1].top = e[i].top + C;
        // Collapsed panels below keep their caption bars above the end of the dock.
        for (int i = n - 1; i > k; --i)
            if (e[i].minimized)
                e[i].top = e[i + 1].top - C;
        e[k].maximized = false;
        break;
    case StackMinimize: {
        int open = 0;
        for (int i = 0; i < n; ++i)
            open += e[i].minimized ? 0 : 1;
        if (open < 2 || e[k].minimized)
            break;
        e[k].minimized = true;
        e[k].restoreTop = heightTop(k);
        for (int i = 0; i < n && e[i].minimized; ++i)
            e[i + 1].top = e[i].top + C;
        break;
    }
    case StackRestoreMinimized:
        if (!e[k].minimized)
            break;
        e[k].minimized = false;
        heightTop(k) = e[k].restoreTop;
        break;
    default:
        return false;
    }
    if (op == StackMinimize || op == StackRestoreMinimized) {
        for (int i = n - 1; i >= 0; --i) {
            if (e[i].minimized || e[i + 1].top - e[i].top < C)
                e[i].top = e[i + 1].top - C;
        }
    }
    // Write back: no panel lower than its caption bar.
    for (int i = 0; i < n; ++i) {
        if (e[i + 1].top - e[i].top < C && e[i + 1].tag != -1)
            e[i + 1].top = e[i].top + C;
        if (op != StackMaximize)
            e[i].maximizedMin = e[i].minimized;
    }
    return true;
}

} // namespace zep
