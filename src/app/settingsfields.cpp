// The keys of the main settings file and of a preset file, one table each, in the order the
// files have them. TSettings reads and writes both by walking these tables.
#include "app/settings.h"

#include "core/inifile.h"
#include "textdb/wordlist.h"

#include <algorithm>

namespace zep {

namespace {

QString S(const char *s)
{
    return QLatin1String(s);
}

QString N(int n)
{
    return QString::number(n);
}

// Written as false whatever the program holds.
bool kWrittenFalse = false;

bool isPanelSection(const QString &name)
{
    return name.startsWith(S("Panel"), Qt::CaseInsensitive);
}

// Pane fonts of the translations or notes panel: name, height (0 keeps), colour, spacing.
void paneFontRows(IniFieldRows &rows, quint32 group, const QString &section,
                  std::array<PaneFont, kLayoutKinds> &edited,
                  std::array<PaneFont, kLayoutKinds> &active)
{
    for (int k = 0; k < kLayoutKinds; ++k) {
        const QString p = N(k);
        PaneFont &e = edited[k];
        PaneFont &a = active[k];
        keepsCurrent(rows.two(group, section, p + S("_FontName"), &e.name, &a.name));
        keepsCurrent(rows.two(group, section, p + S("_Fontheight"), &e.height, &a.height)).check =
            zeroKeeps;
        keepsCurrent(rows.two(group, section, p + S("_FontColor"), &e.colour, &a.colour));
        keepsCurrent(rows.two(group, section, p + S("_LineSpace"), &e.lineSpace, &a.lineSpace));
    }
}

} // namespace

IniFieldTable TSettings::mainFields(const WriteMainOptions &options)
{
    IniFieldTable table;
    IniFieldRows rows(table);
    SettingsCopy &e = edited;
    SettingsCopy &a = active;

    for (int i = 0; i < kColourCount; ++i)
        rows.two(MainColours, S("Colors"), S(colourTable()[size_t(i)].key), &e.colours[size_t(i)],
                 &a.colours[size_t(i)])
            .defaultFrom = IniDefault::Source;
    keepsCurrent(rows.one(MainKeys, S("Misc"), S("ZoomIdx"), &ZoomIdx));
    for (int n = 0; n < kFormCount; ++n) {
        const QString f = S("F") + N(n);
        const QString coords = S("Form Coordinates");
        FormPlace &p = forms[size_t(n)];
        keepsCurrent(rows.one(MainKeys, coords, f + S(".l"), &p.left));
        keepsCurrent(rows.one(MainKeys, coords, f + S(".t"), &p.top));
        keepsCurrent(rows.one(MainKeys, coords, f + S(".w"), &p.width));
        keepsCurrent(rows.one(MainKeys, coords, f + S(".h"), &p.height));
        rows.one(MainKeys, S("Form Status"), f, &p.status, 0).check = inRangeOr<0, 3>;
    }
    rows.one(MainKeys, S("Misc"), S("DpanelMode"), &DpanelMode, 1);
    rows.custom(
        MainKeys,
        [this](const IniFile &ini) {
            panelSections.clear();
            for (const QString &s : ini.sections()) {
                if (!isPanelSection(s))
                    continue;
                QList<QPair<QString, QString>> values;
                for (const QString &k : ini.keys(s))
                    values.append({k, ini.readString(s, k)});
                panelSections.append({s, values});
            }
        },
        [this](IniFile &ini) {
            for (const auto &section : panelSections)
                for (const auto &kv : section.second)
                    ini.writeString(section.first, kv.first, kv.second);
        });
    rows.one(MainKeys, S("Booleans"), S("cntwrdOn"), &cntwrdOn, true);
    rows.one(MainKeys, S("Booleans"), S("MenuFlag"), &MenuFlag, true);
    rows.two(MainKeys, S("LineOption"), S("lineBreak"), &e.lineOptions.lineBreak,
             &a.lineOptions.lineBreak, true);
    rows.one(MainKeys, S("booleans"), S("Synchronize"), &Synchronize, true);
    rows.one(MainKeys, S("Booleans"), S("helpform"), &helpform, true);
    rows.two(MainKeys, S("Booleans"), S("InitSize"), &InitSize, &kWrittenFalse, true);
    rows.writeOnly(MainKeys, S("Booleans"), S("TranslationInRam"), &kWrittenFalse);
    rows.writeOnly(MainKeys, S("Booleans"), S("InterlinearInRam"), &kWrittenFalse);
    rows.one(MainKeys, S("Booleans"), S("Synchronize2ZEP"), &Synchronize2ZEP, true);
    rows.one(MainKeys, S("Booleans"), S("NonInterlinearMode"), &NonInterlinearMode, false);
    rows.two(MainKeys, S("LineOption"), S("ST_Bold"), &e.lineOptions.ST_Bold,
             &a.lineOptions.ST_Bold, false);
    rows.two(MainKeys, S("LineOption"), S("ST_RedLine"), &e.lineOptions.ST_RedLine,
             &a.lineOptions.ST_RedLine, false);
    rows.two(MainKeys, S("LineOption"), S("ST_YellowBG"), &e.lineOptions.ST_YellowBG,
             &a.lineOptions.ST_YellowBG, true);
    rows.one(MainKeys, S("Booleans"), S("AutoOrganize"), &AutoOrganize, true);
    rows.one(MainKeys, S("fSelPas"), S("FloatingCVbox"), &FloatingCVbox, true);
    rows.one(MainKeys, S("fSrchText"), S("SrchLogicMode"), &SrchLogicMode, 2);
    rows.one(MainKeys, S("modes"), S("Gndmode"), &Gndmode, 1).check = inRangeOr<0, 255>;
    rows.one(MainKeys, S("modes"), S("Intmode"), &Intmode, 1).check = inRangeOr<0, 255>;
    // The notes directory is the data directory's: written for other programs, never read.
    rows.writeOnly(MainUserOnly, S("misc"), S("dir_olb"), &notesDir);
    rows.one(MainKeys, S("misc"), S("VSdatabase"), &VSdatabase);
    rows.one(MainKeys, S("misc"), S("LocalBackupDir"), &LocalBackupDir);
    rows.one(MainKeys, S("misc"), S("UpdatesURL"), &UpdatesURL,
             QString::fromLatin1(kDefaultUpdatesURL));
    rows.one(MainKeys, S("misc"), S("TBXTheme"), &TBXTheme, S("Office11Adaptive"));

    // The list ends at the first empty entry, so the entry after the last is cleared.
    rows.custom(
        MainRanges,
        [this](const IniFile &ini) {
            bookmarks.clear();
            for (int i = 1; i <= kMaxBookmarks; ++i) {
                const QString n = N(i);
                const QString bks = ini.readString(S("Bookmarks"), n + S("bks"));
                if (bks.isEmpty())
                    break;
                bookmarks << readPassageKeys(ini, S("Bookmarks"), n + S("bks"), n + S("cr"),
                                             n + S("vs"), settingsPassage(bks, 1, 1));
            }
        },
        [this, options](IniFile &ini) {
            int count = options.bookmarkCount < 0 ? int(bookmarks.size()) : options.bookmarkCount;
            count = std::clamp(count, 0, std::min<int>(kMaxBookmarks, int(bookmarks.size())));
            for (int i = 1; i <= std::min(count + 1, kMaxBookmarks); ++i) {
                const QString n = N(i);
                if (i > count) {
                    ini.writeString(S("Bookmarks"), n + S("bks"), QString());
                    break;
                }
                const TPassageRef p =
                    options.shippedDefaults ? settingsPassage(S("MAT"), 1, 1) : bookmarks[i - 1];
                ini.writeString(S("Bookmarks"), n + S("bks"), p.Bks);
                ini.writeInteger(S("Bookmarks"), n + S("cr"), p.Chapter);
                ini.writeInteger(S("Bookmarks"), n + S("vs"), p.Verse);
            }
        });

    rows.one(MainKeys, S("misc"), S("Ysplitter"), &Ysplitter, 50);
    for (int pane = 0; pane < 3; ++pane) {
        const QString section = S("DBname") + N(pane + 1);
        for (int n = 1; n <= kPaneSlots; ++n)
            rows.one(MainKeys, section, N(n), &dbNames[size_t(pane)][size_t(n - 1)], S("TAV"));
    }
    rows.custom(
        MainKeys,
        [this](const IniFile &ini) {
            searchHistory.clear();
            for (int i = 0; i < kMaxSearchHistory; ++i) {
                const QString h = ini.readString(S("SearchHistory"), N(i));
                if (!h.isEmpty())
                    searchHistory << h;
            }
        },
        [this](IniFile &ini) {
            for (int i = 0; i < kMaxSearchHistory; ++i)
                ini.writeString(S("SearchHistory"), N(i),
                                i < searchHistory.size() ? searchHistory[i] : QString());
        });
    paneFontRows(rows, MainRanges, S("Tran"), e.tranFonts, a.tranFonts);
    paneFontRows(rows, MainRanges, S("Note"), e.noteFonts, a.noteFonts);
    for (int n = 0; n < 2; ++n)
        rows.two(MainKeys, S("Passage"), S("*") + N(n), &e.passages[size_t(n)],
                 &a.passages[size_t(n)], settingsPassage(S("MAT"), 1, 1))
            .withSuffix = true;
    rows.one(MainRanges, S("SearchRangeStart"), S("*"), &searchRangeStart,
             settingsPassage(S("MAT"), 1, 1));
    rows.one(MainRanges, S("SearchRangeEnd"), S("*"), &searchRangeEnd,
             settingsPassage(S("REV"), 22, 21));
    rows.custom(
        MainKeys,
        [this](const IniFile &ini) {
            strongNoteDbs.clear();
            const int count =
                std::clamp(ini.readInteger(S("StrongNotes"), S("count"), 0), 0, kMaxStrongNoteDbs);
            for (int i = 1; i <= count; ++i) {
                const QString name = ini.readString(S("StrongNotes"), N(i));
                if (!name.isEmpty())
                    strongNoteDbs << name;
            }
        },
        [this](IniFile &ini) {
            const int dbs = std::min<int>(int(strongNoteDbs.size()), kMaxStrongNoteDbs);
            for (int i = 0; i < dbs; ++i)
                ini.writeString(S("StrongNotes"), N(i + 1), strongNoteDbs[i]);
            ini.writeInteger(S("StrongNotes"), S("count"), dbs);
        });
    rows.two(MainKeys, S("misc"), S("presetName"), &e.presetName, &a.presetName, S("default"));
    rows.two(MainKeys, S("misc"), S("AutoPresetLoad"), &e.AutoPresetLoad, &a.AutoPresetLoad, true);
    rows.two(MainKeys, S("misc"), S("presetNT"), &e.presetNT, &a.presetNT);
    rows.two(MainKeys, S("misc"), S("presetOT"), &e.presetOT, &a.presetOT);
    return table;
}

IniFieldTable TSettings::presetFields(TWl &wl, QString &mainTextName)
{
    IniFieldTable table;
    IniFieldRows rows(table);
    SettingsCopy &e = edited;
    SettingsCopy &a = active;
    const auto slotsInUse = [&wl] { return std::clamp<int>(wl.count, 1, kMaxWordLists); };

    keepsCurrent(rows.one(PresetAlways, S("OrgTxt"), S("1"), &mainTextName));
    rows.custom(
        PresetAlways,
        [&wl](const IniFile &ini) {
            const int max = ini.readInteger(S("WL"), S("max"), 0);
            wl.count = static_cast<quint8>(std::clamp(max + 1, 1, kMaxWordLists));
        },
        [slotsInUse](IniFile &ini) { ini.writeInteger(S("WL"), S("max"), slotsInUse() - 1); });
    for (int n = 0; n < kMaxWordLists; ++n) {
        Tsubl &s = wl.slot(n);
        const auto inUse = [slotsInUse, n](bool) { return n < slotsInUse(); };
        keepsCurrent(rows.one(PresetAlways, S("WL"), N(n) + S("Name"), &s.fileName)).when = inUse;
        rows.one(PresetAlways, S("WL"), N(n) + S("visible"), &s.visible, true).when = inUse;
    }
    for (int k = 0; k < kLayoutKinds; ++k) {
        const QString ks = N(k);
        for (int i = 0; i < kItemHeights; ++i)
            keepsCurrent(rows.two(PresetAlways, S("ItemHeight"), N(i) + S(" ") + ks,
                                  &e.itemHeights[size_t(k)][size_t(i)],
                                  &a.itemHeights[size_t(k)][size_t(i)]))
                .check = zeroKeeps;
        // Kind 0 (the screen) follows the zoom and is not read back.
        LayoutGeometry &g = m_base[size_t(k)];
        for (int i = 0; i < 7; ++i) {
            IniField &f = keepsCurrent(
                rows.one(PresetAlways, S("Wxa"), N(i) + S(" ") + ks, &g.Wxa[size_t(i)]));
            if (k == 0)
                f.target = {};
        }
        for (int i = 0; i < 4; ++i) {
            IniField &f = keepsCurrent(
                rows.one(PresetAlways, S("Wya"), N(i) + S(" ") + ks, &g.Wya[size_t(i)]));
            if (k == 0)
                f.target = {};
        }
        TWlSpacing &sp = wl.spacing[size_t(k)];
        keepsCurrent(rows.one(PresetAlways, S("WL"), ks + S("_dyFirst"), &sp.spaceBefore));
        keepsCurrent(rows.one(PresetAlways, S("WL"), ks + S("_dyLast"), &sp.spaceAfter));
        keepsCurrent(rows.one(PresetAlways, S("WL"), ks + S("_dyLine"), &sp.lineSpacing));
        keepsCurrent(rows.one(PresetAlways, S("WL"), ks + S("_spcWdth"), &sp.wordSpacing));
        // Each slot's fonts live in a section named after its word list.
        for (int n = 0; n < kMaxWordLists; ++n) {
            Tsubl &s = wl.slot(n);
            TSublFont &f = s.fonts[size_t(k)];
            const auto named = [slotsInUse, n, &s](bool) {
                return n < slotsInUse() && !s.fileName.isEmpty();
            };
            const auto fontRow = [&](const char *key, auto *member) -> IniField & {
                IniField &row = keepsCurrent(rows.one(PresetAlways, {}, ks + S(key), member));
                row.sectionOf = &s.fileName;
                row.when = named;
                return row;
            };
            fontRow("_FontName", &f.name);
            fontRow("_Fontheight", &f.height).check = zeroKeeps;
            fontRow("_FontColor", &f.colour);
            fontRow("_WL_dyH", &f.dyH);
            fontRow("_WL_dyL", &f.dyL);
        }
    }
    for (int n = 0; n < kMaxWordLists; ++n) {
        Tsubl &s = wl.slot(n);
        IniField &f = rows.one(PresetAlways, {}, S("DisplayName"), &s.displayName);
        f.sectionOf = &s.fileName;
        f.when = [slotsInUse, n, &s](bool writing) {
            return n < slotsInUse() && !s.fileName.isEmpty() &&
                   (!writing || !s.displayName.isEmpty());
        };
    }
    for (int n = 0; n < kMaxWordLists; ++n) {
        const auto inUse = [slotsInUse, n](bool) { return n < slotsInUse(); };
        rows.one(PresetColumns, S("WLCols"), N(n), &wlCols[size_t(n)], n).when = inUse;
        rows.one(PresetColumns, S("WLColsWidth"), N(n), &wlColsWidth[size_t(n)], 50).when = inUse;
    }
    rows.one(PresetFull, S("fMain"), S("MIresetNonEntrychecked"), &MIresetNonEntrychecked);
    const QString cv = S("fConcView");
    ConcordantOptions &c = concordant;
    for (int n = 0; n < kConcordantColumns; ++n) {
        rows.one(PresetFull, cv, S("CVcolWL") + N(n), &c.colWL[size_t(n)]);
        rows.one(PresetFull, cv, S("CVcolWidth") + N(n), &c.colWidth[size_t(n)], 100);
    }
    rows.one(PresetFull, cv, S("SortColumn"), &c.SortColumn, 0);
    rows.one(PresetFull, cv, S("ShowCount"), &c.ShowCount, true);
    rows.one(PresetFull, cv, S("AutoBlanking"), &c.AutoBlanking, false);
    rows.one(PresetFull, cv, S("AutoColWidth"), &c.AutoColWidth, true);
    rows.one(PresetFull, cv, S("AllRenderings"), &c.AllRenderings, true);
    rows.one(PresetFull, cv, S("StrongStep"), &c.StrongStep, false);
    rows.one(PresetFull, cv, S("Zoom"), &c.Zoom, 0);
    rows.one(PresetFull, cv, S("ColWMode"), &c.ColWMode, 0);
    rows.one(PresetFull, S("fSrchText"), S("IgnoreAccents"), &IgnoreAccents, false);
    rows.one(PresetFull, S("fSrchText"), S("IgnorePoints"), &IgnorePoints, false);
    table << lineOptionFields(e.lineOptions, a.lineOptions, PresetLineOptions,
                              PresetAllLineOptions);
    return table;
}

} // namespace zep
