#include "search/srchquery.h"

#include "textdb/intlin.h"
#include "textdb/markup.h"
#include "textdb/transliteration.h"

#include <stdexcept>

namespace zep {

void Tsrchword::set(const QByteArray &pattern)
{
    Pattern = pattern;
    Spare = 0;
    HasMarkup = pattern.contains('<') || pattern.contains('>');
}

Tsrchword &TSrchWords::word(int cell, int row)
{
    if (cell < 1 || cell > kMaxWordCells || row < 0 || row >= kSearchRows)
        throw std::out_of_range("word cell or row out of range");
    return Cells[std::size_t(cell - 1)][std::size_t(row)];
}

const Tsrchword &TSrchWords::word(int cell, int row) const
{
    return const_cast<TSrchWords *>(this)->word(cell, row);
}

void TSrchWords::clear()
{
    for (TSrchCell &c : Cells)
        for (Tsrchword &w : c)
            w = Tsrchword();
    CellCount = 0;
}

static QString tooLongText()
{
    return QStringLiteral("A search text may be at most %1 characters long.").arg(kMaxQueryChars);
}

static QString tooManyCellsText()
{
    return QStringLiteral("A search may have at most %1 word cells.").arg(kMaxWordCells);
}

bool normaliseSearchText(QString &text, bool dropTags, QString *error)
{
    if (!NormaliseQuery(text, dropTags)) {
        if (error)
            *error = tooLongText();
        return false;
    }
    return true;
}

bool isPlainQueryLine(const QString &line)
{
    static const QString punctuation = QStringLiteral("!\"'(),-.:;<>?[]`") + QChar(0xB4);
    for (QChar c : line)
        if (punctuation.contains(c))
            return false;
    return true;
}

bool SplitQueryLine(tSrchQuery &query, QString *error)
{
    TSrchWords &w = query.Words;
    query.PlainWords = isPlainQueryLine(w.QueryText);
    QString line = w.QueryText;
    if (!normaliseSearchText(line, true, error))
        return false;

    QList<QString> cells;
    QString current;
    bool group = false;
    bool open = false; // a cell has been started
    for (QChar c : std::as_const(line)) {
        if (c == QLatin1Char('(')) {
            group = true;
            open = true;
        } else if (c == QLatin1Char(')')) {
            group = false;
        } else if (c == QLatin1Char(' ') && !group) {
            if (open)
                cells.append(current);
            current.clear();
            open = false;
        } else {
            current.append(c);
            open = true;
        }
    }
    if (open)
        cells.append(current);
    if (cells.size() > kMaxWordCells) {
        if (error)
            *error = tooManyCellsText();
        return false;
    }
    const RowTextForm translationWords; // single-byte words, each character its own code
    for (int c = 1; c <= kMaxWordCells; ++c)
        w.word(c, 0).set(c <= cells.size() ? translationWords.pattern(cells[c - 1]) : QByteArray());
    w.CellCount = quint8(cells.size());
    return true;
}

QList<QueryRowForm> interlinearRowForms(const TintLin &intLin, const TextFolding &folding,
                                        const ScriptOptions &mainText)
{
    QList<QueryRowForm> forms;
    const int loaded = qBound(1, int(intLin.Wl.count), kSearchRows);
    for (int r = 0; r < loaded; ++r) {
        QueryRowForm f;
        f.encode = [form = RowTextForm::forRow(intLin, r, folding, mainText)](
                       const QString &typed) { return form.pattern(typed); };
        forms << f;
    }
    return forms;
}

bool FillInterlinearCells(TSrchWords &words, const QList<QStringList> &columns,
                          const QList<QueryRowForm> &rows, QString *error)
{
    std::array<TSrchCell, kMaxWordCells> cells;
    int count = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        TSrchCell cell;
        bool any = false;
        const QStringList &texts = columns[c];
        for (qsizetype r = 0; r < texts.size() && r < kSearchRows; ++r) {
            QString text = texts[r];
            if (!normaliseSearchText(text, false, error))
                return false;
            if (text.isEmpty())
                continue;
            const QueryRowForm form = r < rows.size() ? rows[r] : QueryRowForm();
            if (form.reverse)
                text = ReverseText(text);
            cell[std::size_t(r)].set(form.encode ? form.encode(text) : text.toLatin1());
            any = true;
        }
        if (!any)
            break;
        if (count >= kMaxWordCells) {
            if (error)
                *error = tooManyCellsText();
            return false;
        }
        cells[std::size_t(count++)] = cell;
    }
    words.Cells = cells;
    words.CellCount = quint8(count);
    return true;
}

} // namespace zep
