#pragma once

#include "textdb/passageref.h"

#include <QList>
#include <QString>

#include <functional>
#include <variant>

namespace zep {

class IniFile;

// Where a field's value lives. A double is a fraction stored as thousandths; a passage is
// stored as three keys (book code, chapter, verse) and, when `withSuffix`, a fourth (suffix).
using IniFieldRef =
    std::variant<std::monostate, bool *, qint32 *, QString *, double *, TPassageRef *>;
using IniFieldValue = std::variant<std::monostate, bool, qint32, QString, double, TPassageRef>;

// Where a missing key's value comes from.
enum class IniDefault {
    Constant, // the row's constant
    Current,  // the target's present value: a missing key leaves the field as it was
    Source,   // the value the row writes (the active copy of an edited field)
};

// One key of a settings file: its name as the files have it, its type (from the member it is
// bound to), its default, and the member a read fills (`target`) and a write takes (`source`).
// Edited fields read into the edited copy and write from the active copy; fields kept once
// use the same member for both. Rows are kept in the order the file has its keys.
struct IniField
{
    quint32 group = 0; // which readers and writers walk the row (a bit of the table's groups)
    QString section;
    QString key; // for a passage: "*" stands for "bks", "cr", "vs" and "vsx"
    IniFieldRef target;
    IniFieldRef source;
    IniDefault defaultFrom = IniDefault::Constant;
    IniFieldValue constant;
    // A read integer goes through this (value, default used) -> value kept.
    qint32 (*check)(qint32 value, qint32 defaultValue) = nullptr;
    bool withSuffix = false;
    // Rows whose section or presence depends on other fields (a slot's file name); asked
    // when the row is walked, so rows read earlier in the same walk count.
    const QString *sectionOf = nullptr;
    std::function<bool(bool writing)> when;
    // Lists and other shapes that are not one key each: read and written as a whole.
    std::function<void(const IniFile &)> readAll;
    std::function<void(IniFile &)> writeAll;
};

using IniFieldTable = QList<IniField>;

// Reads the rows of the groups in `groups` that have a target, in table order.
void readFields(const IniFieldTable &table, const IniFile &ini, quint32 groups);
// Writes the rows of the groups in `groups` that have a source, in table order.
void writeFields(const IniFieldTable &table, IniFile &ini, quint32 groups);

// The keys a row writes ("bks0", "cr0", ... for a passage), as written.
QStringList fieldKeys(const IniField &field);
QString fieldSection(const IniField &field);

// Appends rows to a table; `section` and `key` are as the files spell them. The returned row
// is the last one of the table: adjust it before adding the next.
class IniFieldRows
{
public:
    explicit IniFieldRows(IniFieldTable &table) : m_table(table) {}

    // A value kept once: read into and written from the same member.
    template <class T>
    IniField &one(quint32 group, const QString &section, const QString &key, T *member,
                  IniFieldValue constant = {})
    {
        return add(group, section, key, member, member, std::move(constant));
    }
    // A value of the edited and the active copy: read into `edited`, written from `active`.
    template <class T>
    IniField &two(quint32 group, const QString &section, const QString &key, T *edited, T *active,
                  IniFieldValue constant = {})
    {
        return add(group, section, key, edited, active, std::move(constant));
    }
    // Written, never read.
    template <class T>
    IniField &writeOnly(quint32 group, const QString &section, const QString &key, T *source)
    {
        return add(group, section, key, {}, source, {});
    }
    IniField &custom(quint32 group, std::function<void(const IniFile &)> read,
                     std::function<void(IniFile &)> write);

private:
    IniField &add(quint32 group, const QString &section, const QString &key, IniFieldRef target,
                  IniFieldRef source, IniFieldValue constant);

    IniFieldTable &m_table;
};

// A missing key leaves the field as it was.
inline IniField &keepsCurrent(IniField &f)
{
    f.defaultFrom = IniDefault::Current;
    return f;
}

// Checks for `IniField::check`.
template <qint32 Lo, qint32 Hi> qint32 inRangeOr(qint32 v, qint32 def)
{
    return (v >= Lo && v <= Hi) ? v : def;
}
template <qint32 Hi> qint32 atMost(qint32 v, qint32)
{
    return v > Hi ? Hi : v;
}
// A stored 0 keeps the present value.
inline qint32 zeroKeeps(qint32 v, qint32 def)
{
    return v == 0 ? def : v;
}

// A passage as the settings store it: the book code, a chapter above 255 or a verse outside
// 16 bits falling back to the given default.
TPassageRef readPassageKeys(const IniFile &ini, const QString &section, const QString &bksKey,
                            const QString &crKey, const QString &vsKey, const TPassageRef &def);

} // namespace zep
