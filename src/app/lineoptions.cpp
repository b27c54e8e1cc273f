#include "app/lineoptions.h"

#include "core/inifile.h"

namespace zep {

IniFieldTable lineOptionFields(LineOptions &edited, const LineOptions &active, quint32 presetGroup,
                               quint32 allGroup)
{
    // The writer only reads through the rows' sources.
    LineOptions &a = const_cast<LineOptions &>(active);
    LineOptions &e = edited;
    const QString s = QStringLiteral("LineOption");
    IniFieldTable table;
    IniFieldRows rows(table);
    rows.two(presetGroup, s, QStringLiteral("ShowVarMode"), &e.ShowVarMode, &a.ShowVarMode, 0)
        .check = inRangeOr<0, 2>;
    rows.two(presetGroup, s, QStringLiteral("nvnl"), &e.nvnl, &a.nvnl, false);
    rows.two(presetGroup, s, QStringLiteral("right2left"), &e.right2left, &a.right2left, false);
    // Written with the preset, never read: word flipping starts off at every start.
    rows.two(presetGroup, s, QStringLiteral("flipword"), &e.flipword, &a.flipword).readAll =
        [&e](const IniFile &) { e.flipword = false; };
    rows.two(presetGroup, s, QStringLiteral("Translit"), &e.translit, &a.translit, false);
    rows.two(presetGroup, s, QStringLiteral("TxtCmsShow"), &e.TxtCmsShow, &a.TxtCmsShow, true);
    rows.two(presetGroup, s, QStringLiteral("TxtCmsSrch"), &e.TxtCmsSrch, &a.TxtCmsSrch, false);
    rows.two(presetGroup, s, QStringLiteral("toggles"), &e.toggles, &a.toggles, true);
    rows.two(presetGroup, s, QStringLiteral("colorfill"), &e.colorfill, &a.colorfill, true);
    rows.two(presetGroup, s, QStringLiteral("ShowNonEntries"), &e.ShowNonEntries, &a.ShowNonEntries,
             false);
    rows.two(presetGroup, s, QStringLiteral("BlankIfSameUp"), &e.BlankIfSameUp, &a.BlankIfSameUp,
             false);
    rows.two(presetGroup, s, QStringLiteral("BlankIfSameDn"), &e.BlankIfSameDn, &a.BlankIfSameDn,
             false);
    rows.two(presetGroup, s, QStringLiteral("ShowCompleteFields"), &e.ShowCompleteFields,
             &a.ShowCompleteFields, true);
    rows.two(presetGroup, s, QStringLiteral("variantsigns"), &e.variantsigns, &a.variantsigns,
             true);
    rows.two(presetGroup, s, QStringLiteral("ModernGreek"), &e.ModernGreek, &a.ModernGreek, false);
    for (int i = 0; i < 5; ++i)
        rows.two(presetGroup, s, QStringLiteral("VariantBool") + QString::number(i + 1),
                 &e.variantBool[size_t(i)], &a.variantBool[size_t(i)], true);
    // Read with the preset, written only when a preset file is made whole (copied or shipped)
    // and one at a time as the user switches them.
    rows.two(allGroup, s, QStringLiteral("cUnderline"), &e.cUnderline, &a.cUnderline, false);
    rows.two(allGroup, s, QStringLiteral("CenterWord"), &e.CenterWord, &a.CenterWord, false);
    rows.two(allGroup, s, QStringLiteral("Justify"), &e.Justify, &a.Justify, false);
    rows.two(allGroup, s, QStringLiteral("ShowWordsConnect"), &e.ShowWordsConnect,
             &a.ShowWordsConnect, false);
    return table;
}

} // namespace zep
