#include "display/fontsubstitutions.h"

#include <QFont>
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

} // namespace

void installFontSubstitutions()
{
    static const bool installed = (insertAll(), true);
    (void)installed;
}

} // namespace zep
