#include "app/lineoptions.h"

#include "core/inifile.h"

namespace zep {

namespace {
const QString kSection = QStringLiteral("LineOption");
}

void LineOptions::readPreset(const IniFile &ini)
{
    auto b = [&](const char *key, bool def) {
        return ini.readBool(kSection, QLatin1String(key), def);
    };
    cUnderline = b("cUnderline", false);
    CenterWord = b("CenterWord", false);
    Justify = b("Justify", false);
    ShowVarMode = ini.readInteger(kSection, QStringLiteral("ShowVarMode"), 0);
    if (ShowVarMode < 0 || ShowVarMode > 2)
        ShowVarMode = 0;
    ShowWordsConnect = b("ShowWordsConnect", false);
    nvnl = b("nvnl", false);
    right2left = b("right2left", false);
    flipword = false;
    translit = b("translit", false);
    ModernGreek = b("ModernGreek", false);
    TxtCmsShow = b("TxtCmsShow", true);
    TxtCmsSrch = b("TxtCmsSrch", false);
    toggles = b("toggles", true);
    colorfill = b("colorfill", true);
    ShowNonEntries = b("ShowNonEntries", false);
    BlankIfSameUp = b("BlankIfSameUp", false);
    BlankIfSameDn = b("BlankIfSameDn", false);
    ShowCompleteFields = b("ShowCompleteFields", true);
    variantsigns = b("variantsigns", true);
    for (int i = 0; i < 5; ++i)
        variantBool[i] = ini.readBool(kSection, QStringLiteral("variantBool%1").arg(i + 1), true);
}

void LineOptions::writePreset(IniFile &ini) const
{
    auto w = [&](const char *key, bool v) { ini.writeBool(kSection, QLatin1String(key), v); };
    ini.writeInteger(kSection, QStringLiteral("ShowVarMode"), ShowVarMode);
    w("nvnl", nvnl);
    w("right2left", right2left);
    w("flipword", flipword);
    w("Translit", translit);
    w("TxtCmsShow", TxtCmsShow);
    w("TxtCmsSrch", TxtCmsSrch);
    w("toggles", toggles);
    w("colorfill", colorfill);
    w("ShowNonEntries", ShowNonEntries);
    w("BlankIfSameUp", BlankIfSameUp);
    w("BlankIfSameDn", BlankIfSameDn);
    w("ShowCompleteFields", ShowCompleteFields);
    w("variantsigns", variantsigns);
    w("ModernGreek", ModernGreek);
    for (int i = 0; i < 5; ++i)
        ini.writeBool(kSection, QStringLiteral("VariantBool%1").arg(i + 1), variantBool[i]);
    w("Translit", translit);
    w("ModernGreek", ModernGreek);
}

} // namespace zep
