#include "databuild/presets.h"

#include "core/atomicfile.h"
#include "core/inifile.h"
#include "databuild/booklist.h"
#include "databuild/buildcontext.h"

#include <QDir>
#include <QFile>

namespace zep {

namespace {

struct FontChoice
{
    const char *name;
    int heights[3];
};

// Fonts that cover each script on this platform: the main-text names are substituted when
// drawing; the others are installed fonts with Greek, Hebrew and Latin marks.
constexpr FontChoice kGreekMain{"koine ZEP", {-13, -60, -40}};
constexpr FontChoice kHebrewMain{"Hebrew ZEP", {-12, -60, -40}};
constexpr FontChoice kGreekScript{"GFS Didot", {-13, -60, -40}};
constexpr FontChoice kHebrewScript{"Ezra SIL", {-14, -60, -40}};
constexpr FontChoice kLatin{"DejaVu Sans", {-10, -60, -40}};

void writeFonts(IniFile &ini, const QString &section, const FontChoice &font, int colour)
{
    for (int k = 0; k < 3; ++k) {
        const QString p = QString::number(k);
        ini.writeString(section, p + QStringLiteral("_FontName"), QString::fromLatin1(font.name));
        ini.writeInteger(section, p + QStringLiteral("_Fontheight"), font.heights[k]);
        ini.writeString(section, p + QStringLiteral("_FontColor"), QString::number(colour));
        ini.writeInteger(section, p + QStringLiteral("_WL_dyH"), k == 0 ? 1 : (k == 1 ? 10 : 6));
        ini.writeInteger(section, p + QStringLiteral("_WL_dyL"), k == 0 ? 1 : (k == 1 ? 10 : 6));
    }
}

IniFile presetFor(const BuiltText &t)
{
    IniFile ini;
    const QString main = t.name + QStringLiteral(".WL0");
    ini.writeString(QStringLiteral("OrgTxt"), QStringLiteral("1"), t.name);
    ini.writeInteger(QStringLiteral("WL"), QStringLiteral("max"), int(t.sublinears.size()));
    ini.writeString(QStringLiteral("WL"), QStringLiteral("0Name"), main);
    ini.writeBool(QStringLiteral("WL"), QStringLiteral("0visible"), true);
    for (int i = 0; i < t.sublinears.size(); ++i) {
        const QString n = QString::number(i + 1);
        ini.writeString(QStringLiteral("WL"), n + QStringLiteral("Name"), t.sublinears[i].fileName);
        ini.writeBool(QStringLiteral("WL"), n + QStringLiteral("visible"), t.sublinears[i].visible);
    }
    writeFonts(ini, main, t.hebrew ? kHebrewMain : kGreekMain, 0);
    // Colours (0x00BBGGRR) that set the rows apart: English dark blue, numbers green.
    for (const BuiltSublinear &s : t.sublinears) {
        int colour = 0x404040;
        if (s.fileName == QLatin1String("TL_KJV.wl"))
            colour = 0x800000;
        else if (s.fileName == QLatin1String("strong.wl"))
            colour = 0x008000;
        writeFonts(ini, s.fileName, s.script ? (t.hebrew ? kHebrewScript : kGreekScript) : kLatin,
                   colour);
    }
    const QString lo = QStringLiteral("LineOption");
    ini.writeInteger(lo, QStringLiteral("ShowVarMode"), 0);
    ini.writeBool(lo, QStringLiteral("nvnl"), false);
    ini.writeBool(lo, QStringLiteral("right2left"), t.hebrew);
    ini.writeBool(lo, QStringLiteral("flipword"), false);
    ini.writeBool(lo, QStringLiteral("Translit"), false);
    ini.writeBool(lo, QStringLiteral("TxtCmsShow"), true);
    ini.writeBool(lo, QStringLiteral("TxtCmsSrch"), false);
    ini.writeBool(lo, QStringLiteral("toggles"), true);
    ini.writeBool(lo, QStringLiteral("colorfill"), true);
    ini.writeBool(lo, QStringLiteral("ShowNonEntries"), false);
    ini.writeBool(lo, QStringLiteral("BlankIfSameUp"), false);
    ini.writeBool(lo, QStringLiteral("BlankIfSameDn"), false);
    ini.writeBool(lo, QStringLiteral("ShowCompleteFields"), true);
    ini.writeBool(lo, QStringLiteral("variantsigns"), true);
    ini.writeBool(lo, QStringLiteral("ModernGreek"), false);
    for (int v = 1; v <= 5; ++v)
        ini.writeBool(lo, QStringLiteral("VariantBool%1").arg(v), true);
    return ini;
}

bool save(BuildContext &ctx, IniFile &ini, const QString &path)
{
    ini.setPath(path);
    QString error;
    if (!ini.save(&error))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error
                        + QLatin1Char(')'));
    return true;
}

bool copyOrWrite(BuildContext &ctx, const QString &shipped, const QString &target,
                 const QByteArray &fallback)
{
    QByteArray data = fallback;
    if (!shipped.isEmpty() && QFile::exists(shipped)) {
        QString error;
        if (!readWholeFile(shipped, data, &error))
            return ctx.fail(QStringLiteral("Open Error ") + shipped);
    }
    QString error;
    if (!writeFileAtomically(target, data, &error))
        return ctx.fail(QStringLiteral("Write Error ") + target + QStringLiteral(" (") + error
                        + QLatin1Char(')'));
    return true;
}

} // namespace

bool writeDefaults(BuildContext &ctx, const QList<BuiltText> &texts)
{
    const QString data = ctx.dataDir();
    if (!copyOrWrite(ctx, data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("books.ini")),
                     ctx.outPath(QStringLiteral("books.ini")), booksIniText()))
        return false;
    const QString defaults = ctx.outPath(QStringLiteral("Default.ini"));
    if (!QDir().mkpath(defaults))
        return ctx.fail(QStringLiteral("Cannot create Directory ") + defaults);

    // ZEP.ini: the shipped defaults, naming the presets written here.
    IniFile zep;
    const QString shippedZep = data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Default.ini/ZEP.ini"));
    if (!shippedZep.isEmpty() && QFile::exists(shippedZep)) {
        zep.setPath(shippedZep);
        QString error;
        if (!zep.load(&error))
            return ctx.fail(QStringLiteral("Open Error ") + shippedZep);
    }
    QString nt, ot;
    for (const BuiltText &t : texts) {
        const QString name = t.hebrew ? QStringLiteral("OT") : QStringLiteral("NT");
        IniFile preset = presetFor(t);
        if (!save(ctx, preset, QDir(defaults).filePath(name + QStringLiteral(".pre"))))
            return false;
        if (!t.hebrew) {
            IniFile def = presetFor(t);
            if (!save(ctx, def, QDir(defaults).filePath(QStringLiteral("default.pre"))))
                return false;
        }
        (t.hebrew ? ot : nt) = name;
    }
    zep.writeString(QStringLiteral("misc"), QStringLiteral("presetName"), QStringLiteral("default"));
    zep.writeString(QStringLiteral("misc"), QStringLiteral("presetNT"), nt);
    zep.writeString(QStringLiteral("misc"), QStringLiteral("presetOT"), ot);
    zep.writeBool(QStringLiteral("misc"), QStringLiteral("AutoPresetLoad"), true);
    if (!save(ctx, zep, QDir(defaults).filePath(QStringLiteral("ZEP.ini"))))
        return false;
    ctx.progress(QStringLiteral("Defaults"), QStringLiteral("books.ini, ZEP.ini and %1 presets").arg(texts.size() + 1));
    return true;
}

} // namespace zep
