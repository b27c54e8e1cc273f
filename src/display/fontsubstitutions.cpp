#include "display/fontsubstitutions.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace zep {

namespace {

void insertAll()
{
    struct Subst
    {
        const char *name;
        QStringList families;
    };
    const Subst table[] = {
        // The lunate capital sigma of the uncial face comes from the next font that has it.
        {"koine ZEP", {"GFS Neohellenic", "DejaVu Sans", "Noto Sans"}},
        {"symbol", {"GFS Neohellenic", "DejaVu Sans", "Noto Sans"}},
        {"Hebrew ZEP", {"Ezra SIL", "Noto Serif Hebrew", "Noto Sans Hebrew", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans", "Noto Sans"}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif", "Noto Serif"}},
        {"courier new", {"Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono"}},
        {"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans", "Noto Sans"}},
        {"MS Reference Sans Serif", {"DejaVu Sans", "Liberation Sans", "Noto Sans"}},
    };
    for (const Subst &s : table)
        QFont::insertSubstitutions(QString::fromLatin1(s.name), s.families);
}

// The families Qt tries for a missing one, from the first it finds installed on; empty when
// the family is installed or none of its substitutes is.
QStringList installedSubstitutes(const QString &family)
{
    const QStringList substitutes = QFont::substitutes(family);
    if (substitutes.isEmpty() || QFontDatabase::hasFamily(family))
        return {};
    for (qsizetype i = 0; i < substitutes.size(); ++i)
        if (QFontDatabase::hasFamily(substitutes[i]))
            return substitutes.mid(i);
    return {};
}

} // namespace

bool isUncialFace(const QString &family)
{
    return family.compare(QLatin1String("koine ZEP"), Qt::CaseInsensitive) == 0;
}

QChar uncialForm(QChar c)
{
    const char16_t u = c.unicode();
    const bool greek = (u >= 0x0370 && u <= 0x03FF) || (u >= 0x1F00 && u <= 0x1FFF);
    if (!greek)
        return c;
    if (u == u'σ' || u == u'ς' || u == u'Σ' || u == 0x03F2)
        return QChar(0x03F9);
    return c.toUpper();
}

void installFontSubstitutions()
{
    static const bool installed = (insertAll(), true);
    (void)installed;
}

QFont screenFont(const QString &family)
{
    static QMutex mutex;
    static QHash<QString, QStringList> resolved;
    QStringList families;
    {
        const QMutexLocker lock(&mutex);
        const auto it = resolved.constFind(family);
        families = it != resolved.constEnd()
                       ? *it
                       : *resolved.insert(family, installedSubstitutes(family));
    }
    QFont font(family);
    if (!families.isEmpty())
        font.setFamilies(families);
    return font;
}

} // namespace zep
