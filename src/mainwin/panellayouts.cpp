#include "mainwin/panellayouts.h"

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

// Fraction kept as thousandths, halves to even.
int toThousandths(double fraction)
{
    return int(std::nearbyint(fraction * 1000.0));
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

void readLayoutSlot(const IniFile &ini, int n, TLayoutSlot &slot)
{
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        const QString s = layoutSection(tag, n);
        TPanelRec &p = slot.panel(tag);
        p.dockTag = ini.readInteger(s, QStringLiteral("dockTag"), p.dockTag);
        if (p.dockTag < DockClient || p.dockTag > DockTop)
            p.dockTag = DockClient;
        p.DockPos = ini.readInteger(s, QStringLiteral("DockPos"), p.DockPos);
        p.SplitHeight = std::min(ini.readInteger(s, QStringLiteral("SplitHeight"), p.SplitHeight),
                                 kMaxSplitHeight);
        p.restoreTop = ini.readInteger(s, QStringLiteral("restoreTop"), p.restoreTop);
        p.visible = ini.readBool(s, QStringLiteral("visible"), p.visible);
        p.Minimized = ini.readBool(s, QStringLiteral("Minimized"), p.Minimized);
        p.Maximized = ini.readBool(s, QStringLiteral("Maximized"), p.Maximized);
        p.MaximizedMin = ini.readBool(s, QStringLiteral("MaximizedMin"), p.MaximizedMin);
        p.Width = ini.readInteger(s, QStringLiteral("Width"), p.Width);
    }
    const QString si = layoutSection(PanelInt, n);
    slot.intColCnt = std::min(ini.readInteger(si, QStringLiteral("TNcolCnt"), slot.intColCnt),
                              kMaxLayoutColumns);
    slot.intFraction =
        ini.readInteger(si, QStringLiteral("ttline"), toThousandths(slot.intFraction)) / 1000.0;
    slot.intMode = ini.readInteger(si, QStringLiteral("nIntLayoutMode"), slot.intMode);
    const QString st = layoutSection(PanelTN, n);
    slot.trnColCnt = std::clamp(ini.readInteger(st, QStringLiteral("TNColCnt"), slot.trnColCnt), 1,
                                kMaxLayoutColumns);
    const QString ss = layoutSection(PanelSR, n);
    slot.srColCnt =
        std::min(ini.readInteger(ss, QStringLiteral("TNcolCnt"), slot.srColCnt), kMaxLayoutColumns);
    slot.srFraction =
        ini.readInteger(ss, QStringLiteral("ttline"), toThousandths(slot.srFraction)) / 1000.0;
}

void writeLayoutSlot(IniFile &ini, int n, const TLayoutSlot &slot)
{
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        const QString s = layoutSection(tag, n);
        const TPanelRec &p = slot.panel(tag);
        ini.writeInteger(s, QStringLiteral("dockTag"), p.dockTag);
        ini.writeInteger(s, QStringLiteral("DockPos"), p.DockPos);
        ini.writeInteger(s, QStringLiteral("SplitHeight"), p.SplitHeight);
        ini.writeInteger(s, QStringLiteral("restoreTop"), p.restoreTop);
        ini.writeBool(s, QStringLiteral("visible"), p.visible);
        ini.writeBool(s, QStringLiteral("Minimized"), p.Minimized);
        ini.writeBool(s, QStringLiteral("Maximized"), p.Maximized);
        ini.writeBool(s, QStringLiteral("MaximizedMin"), p.MaximizedMin);
        ini.writeInteger(s, QStringLiteral("Width"), p.Width);
    }
    const QString si = layoutSection(PanelInt, n);
    ini.writeInteger(si, QStringLiteral("TNcolCnt"), slot.intColCnt);
    ini.writeInteger(si, QStringLiteral("ttline"), toThousandths(slot.intFraction));
    ini.writeInteger(si, QStringLiteral("nIntLayoutMode"), slot.intMode);
    ini.writeInteger(layoutSection(PanelTN, n), QStringLiteral("TNColCnt"), slot.trnColCnt);
    const QString ss = layoutSection(PanelSR, n);
    ini.writeInteger(ss, QStringLiteral("TNcolCnt"), slot.srColCnt);
    ini.writeInteger(ss, QStringLiteral("ttline"), toThousandths(slot.srFraction));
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
