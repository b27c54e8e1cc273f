#pragma once

#include "app/inifields.h"

#include <array>

namespace zep {

class IniFile;

// The display switches of a preset's "LineOption" section (and the few kept in the main
// settings' "LineOption" section). Held twice: an edited copy and an active copy.
struct LineOptions
{
    bool cUnderline = false;
    bool CenterWord = false;
    bool Justify = false;
    int ShowVarMode = 0; // 0 horizontal, 1 vertical mode 1, 2 vertical mode 2
    bool ShowWordsConnect = false;
    bool nvnl = false;
    bool right2left = false;
    bool flipword = false; // written with the preset, never read: starts off at every start
    bool translit = false;
    bool ModernGreek = false;
    bool TxtCmsShow = true;
    bool TxtCmsSrch = false;
    bool toggles = true;
    bool colorfill = true;
    bool ShowNonEntries = false;
    bool BlankIfSameUp = false;
    bool BlankIfSameDn = false;
    bool ShowCompleteFields = true;
    bool variantsigns = true;
    std::array<bool, 5> variantBool{true, true, true, true, true}; // switches 1..5

    // Main settings, section "LineOption".
    bool lineBreak = true;
    bool ST_Bold = false;
    bool ST_RedLine = false;
    bool ST_YellowBG = true;

    bool operator==(const LineOptions &o) const = default;
};

// The keys of a preset's "LineOption" section in file order: read into `edited`, written from
// `active`. "flipword" is written, never read: it is switched off at every read. The four
// written one at a time (cUnderline, CenterWord, Justify, ShowWordsConnect) are in `allGroup`,
// the others in `presetGroup`.
IniFieldTable lineOptionFields(LineOptions &edited, const LineOptions &active, quint32 presetGroup,
                               quint32 allGroup);

} // namespace zep
