#include "textdb/bookref.h"

#include "core/atomicfile.h"
#include "textdb/booktablefiles.h"

#include <algorithm>

namespace zep {

namespace {
bool lessNoCase(const QPair<QString, QString> &a, const QPair<QString, QString> &b)
{
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
}
} // namespace

QString TbookRef::path() const
{
    QString dir = m_prgDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("books.ini");
}

bool TbookRef::Load()
{
    QByteArray bytes;
    if (!readWholeFile(path(), bytes)) {
        loadFrom(QByteArray());
        return false;
    }
    loadFrom(bytes);
    return true;
}

void TbookRef::loadFrom(const QByteArray &iniText)
{
    m_bks1.clear();
    m_bks2.clear();
    m_bkn.clear();
    m_bka.clear();
    for (const IniSection &s : parseIni(iniText)) {
        Pairs *target = nullptr;
        if (s.first.compare(QLatin1String("BKS1"), Qt::CaseInsensitive) == 0)
            target = &m_bks1;
        else if (s.first.compare(QLatin1String("BKS2"), Qt::CaseInsensitive) == 0)
            target = &m_bks2;
        else if (s.first.compare(QLatin1String("BKN"), Qt::CaseInsensitive) == 0)
            target = &m_bkn;
        else if (s.first.compare(QLatin1String("BKA"), Qt::CaseInsensitive) == 0)
            target = &m_bka;
        if (target)
            target->append(s.second);
    }
    std::stable_sort(m_bkn.begin(), m_bkn.end(), lessNoCase);
    std::stable_sort(m_bka.begin(), m_bka.end(), lessNoCase);
}

QString TbookRef::valueIn(const Pairs &list, const QString &key)
{
    for (const auto &kv : list) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    }
    return QString();
}

QString TbookRef::valueInSorted(const Pairs &list, const QString &key)
{
    const auto it =
        std::lower_bound(list.begin(), list.end(), QPair<QString, QString>(key, {}), lessNoCase);
    if (it != list.end() && it->first.compare(key, Qt::CaseInsensitive) == 0)
        return it->second;
    return QString();
}

std::optional<Testament> TbookRef::testamentOf(const QString &code) const
{
    const QString wanted =
        code.compare(QLatin1String("LUC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LUK") : code;
    bool newTestament = false;
    for (const auto &kv : m_bks1) {
        if (kv.first.compare(QLatin1String("MAT"), Qt::CaseInsensitive) == 0)
            newTestament = true;
        if (kv.first.compare(wanted, Qt::CaseInsensitive) == 0)
            return newTestament ? Testament::New : Testament::Old;
    }
    return std::nullopt;
}

QString TbookRef::ShortName(const QString &code) const
{
    return valueIn(m_bks1, code);
}

QString TbookRef::DisplayName(const QString &code) const
{
    return valueIn(m_bks2, code);
}

QString TbookRef::exportName(const QString &code) const
{
    return DisplayName(code).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString TbookRef::codeOfName(const QString &name) const
{
    return valueInSorted(m_bkn, name.trimmed());
}

QString TbookRef::codeOfAbbreviation(const QString &abbr) const
{
    return valueInSorted(m_bka, abbr.trimmed());
}

} // namespace zep
