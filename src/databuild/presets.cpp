#include "databuild/presets.h"

#include "app/lineoptions.h"
#include "app/settings.h"
#include "app/settingsaccess.h"
#include "core/atomicfile.h"
#include "core/inifile.h"
#include "databuild/booklist.h"
#include "databuild/buildcontext.h"
#include "textdb/wordlist.h"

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
// The Greek text starts in the modern face (lower case, end sigma) that readers know from
// printed editions; the uncial face stays one command away.
constexpr FontChoice kGreekMain{"symbol", {-16, -60, -40}};
constexpr FontChoice kHebrewMain{"Hebrew ZEP", {-12, -60, -40}};
constexpr FontChoice kGreekScript{"GFS Didot", {-13, -60, -40}};
constexpr FontChoice kHebrewScript{"Ezra SIL", {-14, -60, -40}};
constexpr FontChoice kLatin{"DejaVu Sans", {-10, -60, -40}};

void setFonts(Tsubl &slot, const FontChoice &font, int colour)
{
    for (int k = 0; k < 3; ++k) {
        TSublFont &f = slot.fonts[size_t(k)];
        f.name = QString::fromLatin1(font.name);
        f.height = font.heights[k];
        f.colour = colour;
    }
}

// The sublinears in the order the preset shows them: the text as written directly under the
// main line, the others as built.
QList<BuiltSublinear> shownOrder(const QList<BuiltSublinear> &built)
{
    QList<BuiltSublinear> order;
    for (const BuiltSublinear &s : built)
        if (s.fileName == QLatin1String("Accented.wl"))
            order.append(s);
    for (const BuiltSublinear &s : built)
        if (s.fileName != QLatin1String("Accented.wl"))
            order.append(s);
    return order;
}

// The slot table a preset names: the main text, then its sublinears.
TWl slotsFor(const BuiltText &t)
{
    const QList<BuiltSublinear> sublinears = shownOrder(t.sublinears);
    TWl wl;
    TSettings defaults;
    defaults.setLayoutDefaults(wl);
    wl.count = quint8(qMin(kMaxWordLists, int(sublinears.size()) + 1));
    wl[0].fileName = t.name + QStringLiteral(".WL0");
    wl[0].visible = true;
    setFonts(wl[0], t.hebrew ? kHebrewMain : kGreekMain, 0);
    for (int i = 1; i < wl.count; ++i) {
        const BuiltSublinear &s = sublinears[i - 1];
        wl[i].fileName = s.fileName;
        wl[i].displayName = s.displayName;
        wl[i].visible = s.visible;
        // Colours (0x00BBGGRR) that set the rows apart: English dark blue, numbers green.
        int colour = 0x404040;
        if (s.fileName == QLatin1String("TL_KJV.wl"))
            colour = 0x800000;
        else if (s.fileName == QLatin1String("strong.wl"))
            colour = 0x008000;
        setFonts(wl[i], s.script ? (t.hebrew ? kHebrewScript : kGreekScript) : kLatin, colour);
    }
    return wl;
}

bool writePreset(BuildContext &ctx, const BuiltText &t, const QString &path)
{
    LineOptions options;
    options.right2left = t.hebrew;
    options.ModernGreek = !t.hebrew;
    QString error;
    if (!writePresetFile(path, slotsFor(t), t.name, options, &error))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    // The concordant view opens on the renderings: the main text, the English, the Strong
    // number and the lemma (its columns are named by the rows' identifiers).
    IniFile ini(path);
    if (!ini.load(&error))
        return ctx.fail(QStringLiteral("Open Error ") + path);
    const QStringList columns{t.name, QStringLiteral("TL_KJV"), QStringLiteral("Strong"),
                              QStringLiteral("Lemma")};
    for (int c = 0; c < columns.size(); ++c)
        ini.writeString(QStringLiteral("fConcView"), QStringLiteral("CVcolWL%1").arg(c + 1),
                        columns[c]);
    // A word typed without its accents or points finds the word as written.
    ini.writeBool(QStringLiteral("fSrchText"), QStringLiteral("IgnoreAccents"), true);
    ini.writeBool(QStringLiteral("fSrchText"), QStringLiteral("IgnorePoints"), true);
    if (!ini.save(&error))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    return true;
}

bool save(BuildContext &ctx, IniFile &ini, const QString &path)
{
    ini.setPath(path);
    QString error;
    if (!ini.save(&error))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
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
        return ctx.fail(QStringLiteral("Write Error ") + target + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    return true;
}

} // namespace

bool writeDefaults(BuildContext &ctx, const QList<BuiltText> &texts)
{
    const QString data = ctx.dataDir();
    if (!copyOrWrite(ctx,
                     data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("books.ini")),
                     ctx.outPath(QStringLiteral("books.ini")), booksIniText()))
        return false;
    const QString defaults = ctx.outPath(QStringLiteral("Default.ini"));
    if (!QDir().mkpath(defaults))
        return ctx.fail(QStringLiteral("Cannot create Directory ") + defaults);

    // ZEP.ini: the shipped defaults, naming the presets written here.
    IniFile zep;
    const QString shippedZep =
        data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Default.ini/ZEP.ini"));
    if (!shippedZep.isEmpty() && QFile::exists(shippedZep)) {
        zep.setPath(shippedZep);
        QString error;
        if (!zep.load(&error))
            return ctx.fail(QStringLiteral("Open Error ") + shippedZep);
    }
    // The New Testament preset is also the one the program starts with.
    const QString nt = QString::fromLatin1(kShippedPresetNT);
    const QString ot = QString::fromLatin1(kShippedPresetOT);
    for (const BuiltText &t : texts)
        if (!writePreset(ctx, t,
                         QDir(defaults).filePath((t.hebrew ? ot : nt) + QStringLiteral(".pre"))))
            return false;
    const QString misc = QStringLiteral("misc");
    if (!zep.hasKey(misc, QStringLiteral("presetName")))
        zep.writeString(misc, QStringLiteral("presetName"),
                        QString::fromLatin1(kShippedPresetName));
    if (!zep.hasKey(misc, QStringLiteral("presetNT")))
        zep.writeString(misc, QStringLiteral("presetNT"), nt);
    if (!zep.hasKey(misc, QStringLiteral("presetOT")))
        zep.writeString(misc, QStringLiteral("presetOT"), ot);
    if (!save(ctx, zep, QDir(defaults).filePath(QStringLiteral("ZEP.ini"))))
        return false;
    ctx.progress(QStringLiteral("Defaults"),
                 QStringLiteral("books.ini, ZEP.ini and %1 presets").arg(texts.size()));
    return true;
}

} // namespace zep
