#include "databuild/swordsource.h"

#include "core/pluginlibrary.h"
#include "databuild/sword/swordfunctions.h"

#include <QRegularExpression>

namespace zep {

QString SwordModuleText::rights() const
{
    QStringList parts;
    for (const QString &p : {copyright, license, copyrightNotes})
        if (!p.isEmpty() && !parts.contains(p, Qt::CaseInsensitive))
            parts.append(p);
    return parts.join(QStringLiteral(". "));
}

QString removeNotes(const QString &raw)
{
    static const QRegularExpression note(
        QStringLiteral("<note\\b[^>]*/>|<note\\b[^>]*>.*?</note\\s*>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString out;
    qsizetype from = 0;
    auto it = note.globalMatch(raw);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(raw).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        // the visible characters on both sides, tags skipped
        const QString before = QString(out).remove(tag);
        QString after = raw.mid(from, 200);
        after.remove(tag);
        after.remove(note);
        const QChar l = before.isEmpty() ? QChar(' ') : before.back();
        const QChar r = after.isEmpty() ? QChar(' ') : after.front();
        if (!l.isSpace() && !r.isSpace() && (r.isLetterOrNumber() || r == u'\u201C' || r == u'('))
            out += QLatin1Char(' ');
    }
    out += QStringView(raw).mid(from);
    return out;
}

QString verseBody(const QString &raw)
{
    static const QRegularExpression end(
        QStringLiteral("<chapter\\b[^>]*\\beID=|<div\\b(?=[^>]*\\beID=)(?=[^>]*\\btype=\"book\")"));
    const QRegularExpressionMatch m = end.match(raw);
    return m.hasMatch() ? raw.left(m.capturedStart()) : raw;
}

namespace {

const SwordFunctions *sword(QString *error)
{
    return loadPlugin<SwordFunctions>("sword", "zephalon_sword_functions",
                                      QStringLiteral("The SWORD support"), error);
}

} // namespace

QList<SwordModuleInfo> swordBibleModuleInfos(QString *error)
{
    const SwordFunctions *s = sword(error);
    return s ? s->bibleModules() : QList<SwordModuleInfo>();
}

QStringList swordBibleModules(QString *error)
{
    QStringList out;
    for (const SwordModuleInfo &m : swordBibleModuleInfos(error))
        out.append(m.name);
    return out;
}

bool readSwordModule(const QString &module, SwordModuleText &out, QString *error)
{
    const SwordFunctions *s = sword(error);
    return s && s->read(module, out, error,
                        [](const QString &raw) { return removeNotes(verseBody(raw)); });
}

} // namespace zep
