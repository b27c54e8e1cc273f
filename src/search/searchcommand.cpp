#include "search/searchcommand.h"

#include "core/messages.h"
#include "search/search.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace zep {

namespace {

QString usageText()
{
    return QStringLiteral(
        "usage: search [--interlinear] --cell ROW=PATTERN [ROW=PATTERN ...] [--cell ...]\n"
        "       search --translation NAME \"query line\"\n"
        "       options, in any order: --logic noorder|inorder|phrase --case --all-renderings "
        "--range FIRST LAST --ignore-accents --ignore-points");
}

// Slot of a row given by number, identifier or file name; -1 when no loaded slot fits.
int resolveRow(const TintLin &lin, const QString &name)
{
    const int loaded = qBound(1, int(lin.Wl.count), kSearchRows);
    bool isNumber = false;
    const int n = name.toInt(&isNumber);
    if (isNumber)
        return n >= 0 && n < loaded ? n : -1;
    for (int r = 0; r < loaded; ++r) {
        const Tsubl &s = lin.Wl.slot(r);
        const QString stem = s.fileName.section(QLatin1Char('.'), 0, 0);
        if (name.compare(s.id, Qt::CaseInsensitive) == 0 ||
            name.compare(s.fileName, Qt::CaseInsensitive) == 0 ||
            name.compare(stem, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

} // namespace

int prepareSearchCommand(const QStringList &args, TintLin &intLin, MessageSink &messages,
                         const TranslationOpener &openTranslation, TSearch &engine,
                         tSrchQuery &query, TranslationSearchSource *&source)
{
    query = tSrchQuery();
    query.StartMode = 3;
    source = nullptr;
    QList<QStringList> columns;
    QString translation;
    bool rangeGiven = false;
    bool queryGiven = false;
    TextFolding folding;
    auto usage = [&](const QString &why) {
        messages.error(why + QLatin1Char('\n') + usageText());
        return 2;
    };

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--interlinear")) {
            query.Interlinear = true;
        } else if (a == QLatin1String("--cell")) {
            QStringList rows(kSearchRows);
            bool any = false;
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                const QString desc = args[++i];
                const qsizetype eq = desc.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    return usage(QStringLiteral("a cell pattern is ROW=PATTERN: ") + desc);
                const int row = resolveRow(intLin, desc.left(eq));
                if (row < 0)
                    return usage(QStringLiteral("no such row: ") + desc.left(eq));
                rows[row] = desc.mid(eq + 1);
                any = any || !rows[row].isEmpty();
            }
            if (!any)
                return usage(QStringLiteral("--cell needs at least one ROW=PATTERN"));
            columns.append(rows);
        } else if (a == QLatin1String("--translation")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--translation needs a name"));
            query.Interlinear = false;
            translation = args[++i];
        } else if (a == QLatin1String("--ignore-accents")) {
            folding.ignoreAccents = true;
        } else if (a == QLatin1String("--ignore-points")) {
            folding.ignorePoints = true;
        } else if (!a.startsWith(QLatin1String("--")) && !queryGiven) {
            query.Words.QueryText = a; // the query line of a translation search
            queryGiven = true;
        } else if (a == QLatin1String("--logic")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--logic needs a mode"));
            const QString m = args[++i];
            if (m == QLatin1String("noorder"))
                query.LogicMode = 0;
            else if (m == QLatin1String("inorder"))
                query.LogicMode = 1;
            else if (m == QLatin1String("phrase"))
                query.LogicMode = 2;
            else
                return usage(QStringLiteral("unknown logic mode: ") + m);
        } else if (a == QLatin1String("--case")) {
            query.CaseSens = true;
        } else if (a == QLatin1String("--all-renderings")) {
            query.AllRenderings = true;
        } else if (a == QLatin1String("--range")) {
            if (i + 2 >= args.size())
                return usage(QStringLiteral("--range needs the first and the last passage"));
            query.RangeStart = args[++i];
            query.RangeEnd = args[++i];
            rangeGiven = true;
        } else {
            return usage(QStringLiteral("unknown argument: ") + a);
        }
    }

    if (!query.Interlinear && !queryGiven)
        return usage(QStringLiteral("--translation needs a query line"));
    if (query.Interlinear && queryGiven)
        return usage(QStringLiteral("a query line belongs to --translation: ") +
                     query.Words.QueryText);
    engine.Folding = folding;
    QString error;
    if (query.Interlinear) {
        if (columns.isEmpty())
            return usage(QStringLiteral("no word cell given"));
        const QList<QueryRowForm> forms = interlinearRowForms(intLin, folding);
        if (!FillInterlinearCells(query.Words, columns, forms, &error)) {
            messages.error(error);
            return 1;
        }
    } else {
        source = openTranslation ? openTranslation(translation) : nullptr;
        if (!source) {
            messages.error(QStringLiteral("The translation cannot be searched: ") + translation);
            return 1;
        }
        query.TrnNr = 1;
        engine.Translations = [source](int) { return source; };
        if (!SplitQueryLine(query, &error)) {
            messages.error(error);
            return 1;
        }
    }
    if (query.Words.CellCount < 1) {
        messages.error(QStringLiteral("The search has no word cell."));
        return 1;
    }
    engine.setQuery(&query);
    if (rangeGiven) {
        if (!engine.SetSearchRange(&error)) {
            messages.error(error);
            return 1;
        }
    } else {
        query.SearchRangeStart = 0;
        query.SearchRangeEnd = source ? source->lastPosition() : qMax(0, intLin.Gs.lastPosition());
    }
    return 0;
}

int runSearchCommand(const QStringList &args, TintLin &intLin, MessageSink &messages,
                     QTextStream &out, const TranslationOpener &openTranslation)
{
    TSearch engine(intLin, messages);
    tSrchQuery query;
    TranslationSearchSource *source = nullptr;
    if (const int refused =
            prepareSearchCommand(args, intLin, messages, openTranslation, engine, query, source))
        return refused;

    QElapsedTimer timer;
    timer.start();
    const int cells = engine.WordListSearchAll();
    if (cells < query.Words.CellCount)
        return 1; // a refused pattern; the engine has said why
    engine.KeepAllFound();
    engine.VerseSearch(true);
    const qint64 ms = timer.elapsed();
    if (!query.Interlinear && engine.ItemCount >= kMaxSearchItems)
        messages.warning(TSearch::trnLimitText());

    out << engine.StatusText() << " in " << ms << " ms\n";
    qint32 lastVerse = -1;
    for (const THitRecord &h : std::as_const(engine.Hits)) {
        if (h.VerseStart == lastVerse)
            continue;
        lastVerse = h.VerseStart;
        if (query.Interlinear)
            out << FormatPassage(PassageAt(intLin.Calcpos(), intLin, h.VerseStart)) << "\n";
        else
            out << source->passageLabel(h.VerseStart) << "\n";
    }
    out.flush();
    return 0;
}

} // namespace zep
