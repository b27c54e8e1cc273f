#include "app/inifields.h"

#include "app/settings.h"
#include "core/inifile.h"

#include <cmath>

namespace zep {

// Outside the anonymous namespace: clang counts a variable template used only in a discarded
// branch as unused.
template <class> inline constexpr bool kAlwaysFalse = false;

namespace {

int toThousandths(double fraction)
{
    return int(std::nearbyint(fraction * 1000.0));
}

QString passageKey(const QString &pattern, const char *part)
{
    QString key = pattern;
    return key.replace(QLatin1Char('*'), QLatin1String(part));
}

// The value a missing key gives, as the type of `ref`.
template <class T> T defaultOf(const IniField &f, T *target)
{
    switch (f.defaultFrom) {
    case IniDefault::Current:
        return *target;
    case IniDefault::Source:
        return *std::get<T *>(f.source);
    case IniDefault::Constant:
        break;
    }
    if (const T *c = std::get_if<T>(&f.constant))
        return *c;
    return T{};
}

// One printable single-byte character, as written; anything else is no suffix.
char verseSuffixOf(const QString &stored)
{
    if (stored.size() != 1 || stored[0].unicode() > 0xFF || !stored[0].isPrint())
        return ' ';
    return char(stored[0].unicode());
}

bool applies(const IniField &f, quint32 groups, bool writing)
{
    if (!(f.group & groups))
        return false;
    return !f.when || f.when(writing);
}

void readOne(const IniField &f, const IniFile &ini)
{
    const QString section = fieldSection(f);
    std::visit(
        [&](auto target) {
            if constexpr (std::is_same_v<decltype(target), std::monostate>) {
                return;
            } else {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, bool>) {
                    *target = ini.readBool(section, f.key, defaultOf(f, target));
                } else if constexpr (std::is_same_v<T, qint32>) {
                    const qint32 def = defaultOf(f, target);
                    const qint32 v = ini.readInteger(section, f.key, def);
                    *target = f.check ? f.check(v, def) : v;
                } else if constexpr (std::is_same_v<T, QString>) {
                    *target = ini.readString(section, f.key, defaultOf(f, target));
                } else if constexpr (std::is_same_v<T, double>) {
                    *target = ini.readInteger(section, f.key, toThousandths(defaultOf(f, target))) /
                              1000.0;
                } else if constexpr (std::is_same_v<T, TPassageRef>) {
                    *target = readPassageKeys(ini, section, passageKey(f.key, "bks"),
                                              passageKey(f.key, "cr"), passageKey(f.key, "vs"),
                                              defaultOf(f, target));
                    if (f.withSuffix)
                        target->VerseSuffix =
                            verseSuffixOf(ini.readString(section, passageKey(f.key, "vsx")));
                } else {
                    static_assert(kAlwaysFalse<T>);
                }
            }
        },
        f.target);
}

void writeOne(const IniField &f, IniFile &ini)
{
    const QString section = fieldSection(f);
    std::visit(
        [&](auto source) {
            if constexpr (std::is_same_v<decltype(source), std::monostate>) {
                return;
            } else {
                using T = std::remove_pointer_t<decltype(source)>;
                if constexpr (std::is_same_v<T, bool>) {
                    ini.writeBool(section, f.key, *source);
                } else if constexpr (std::is_same_v<T, qint32>) {
                    ini.writeInteger(section, f.key, *source);
                } else if constexpr (std::is_same_v<T, QString>) {
                    ini.writeString(section, f.key, *source);
                } else if constexpr (std::is_same_v<T, double>) {
                    ini.writeInteger(section, f.key, toThousandths(*source));
                } else if constexpr (std::is_same_v<T, TPassageRef>) {
                    ini.writeString(section, passageKey(f.key, "bks"), source->Bks);
                    ini.writeInteger(section, passageKey(f.key, "cr"), source->Chapter);
                    ini.writeInteger(section, passageKey(f.key, "vs"), source->Verse);
                    if (f.withSuffix)
                        ini.writeString(section, passageKey(f.key, "vsx"),
                                        QString(QLatin1Char(source->VerseSuffix)));
                } else {
                    static_assert(kAlwaysFalse<T>);
                }
            }
        },
        f.source);
}

} // namespace

IniField &IniFieldRows::custom(quint32 group, std::function<void(const IniFile &)> read,
                               std::function<void(IniFile &)> write)
{
    IniField f;
    f.group = group;
    f.readAll = std::move(read);
    f.writeAll = std::move(write);
    m_table.append(std::move(f));
    return m_table.back();
}

IniField &IniFieldRows::add(quint32 group, const QString &section, const QString &key,
                            IniFieldRef target, IniFieldRef source, IniFieldValue constant)
{
    IniField f;
    f.group = group;
    f.section = section;
    f.key = key;
    f.target = target;
    f.source = source;
    f.constant = std::move(constant);
    m_table.append(std::move(f));
    return m_table.back();
}

QString fieldSection(const IniField &field)
{
    return field.sectionOf ? *field.sectionOf : field.section;
}

QStringList fieldKeys(const IniField &field)
{
    if (!std::holds_alternative<TPassageRef *>(field.source) &&
        !std::holds_alternative<TPassageRef *>(field.target))
        return {field.key};
    QStringList keys{passageKey(field.key, "bks"), passageKey(field.key, "cr"),
                     passageKey(field.key, "vs")};
    if (field.withSuffix)
        keys << passageKey(field.key, "vsx");
    return keys;
}

void readFields(const IniFieldTable &table, const IniFile &ini, quint32 groups)
{
    for (const IniField &f : table) {
        if (!applies(f, groups, false))
            continue;
        if (f.readAll)
            f.readAll(ini);
        else if (!std::holds_alternative<std::monostate>(f.target))
            readOne(f, ini);
    }
}

void writeFields(const IniFieldTable &table, IniFile &ini, quint32 groups)
{
    for (const IniField &f : table) {
        if (!applies(f, groups, true))
            continue;
        if (f.writeAll)
            f.writeAll(ini);
        else if (!std::holds_alternative<std::monostate>(f.source))
            writeOne(f, ini);
    }
}

TPassageRef readPassageKeys(const IniFile &ini, const QString &section, const QString &bksKey,
                            const QString &crKey, const QString &vsKey, const TPassageRef &def)
{
    const QString bks = ini.readString(section, bksKey, def.Bks);
    int cr = ini.readInteger(section, crKey, def.Chapter);
    int vs = ini.readInteger(section, vsKey, def.Verse);
    // A chapter above 255 or a verse outside 16 bits is rejected.
    if (cr > 255 || cr < 0)
        cr = def.Chapter;
    if (vs > 32767 || vs < -32768)
        vs = def.Verse;
    return settingsPassage(bks, cr, vs);
}

} // namespace zep
