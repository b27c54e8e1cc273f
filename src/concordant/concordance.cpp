#include "concordant/concordance.h"

#include "core/atomicfile.h"
#include "search/search.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"

#include <algorithm>

namespace zep {

namespace {

QByteArray stripTags(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int compareFolded(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar x = uchar(foldAscii(a[i])), y = uchar(foldAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

bool equalFolded(const QByteArray &a, const QByteArray &b)
{
    return compareFolded(a, b) == 0;
}

QByteArray itemKey(qint32 entry, const std::array<quint8, kCVDataSlots> &alt)
{
    QByteArray key(4 + kCVDataSlots, '\0');
    for (int i = 0; i < 4; ++i)
        key[i] = char((entry >> (8 * i)) & 0xff);
    for (int i = 0; i < kCVDataSlots; ++i)
        key[4 + i] = char(alt[std::size_t(i)]);
    return key;
}

} // namespace

ConcordantData::ConcordantData(TintLin &intLin) : m_lin(intLin)
{
    m_columns.fill(-1);
    m_columns[0] = 0;
}

int ConcordantData::column(int slot) const
{
    return slot >= 1 && slot < kCVSlots ? m_columns[std::size_t(slot)] : -1;
}

void ConcordantData::setColumn(int slot, int row)
{
    if (slot < 1 || slot >= kCVSlots)
        return;
    m_columns[std::size_t(slot)] = row >= 0 && row < kSearchRows ? row : -1;
}

int ConcordantData::packColumns()
{
    std::array<int, kCVSlots> packed{};
    packed.fill(-1);
    packed[0] = 0;
    int n = 0;
    for (int s = 1; s < kCVSlots; ++s)
        if (m_columns[std::size_t(s)] >= 0)
            packed[std::size_t(++n)] = m_columns[std::size_t(s)];
    m_columns = packed;
    SortColumn = qBound(0, SortColumn, n);
    return n;
}

int ConcordantData::dataColumnCount() const
{
    int n = 0;
    while (n + 1 < kCVSlots && m_columns[std::size_t(n + 1)] >= 0)
        ++n;
    return n;
}

QList<int> ConcordantData::columnRows() const
{
    QList<int> rows;
    for (int s = 1; s <= dataColumnCount(); ++s)
        rows << m_columns[std::size_t(s)];
    return rows;
}

void ConcordantData::removeColumn(int slot)
{
    if (slot < 1 || slot >= kCVSlots)
        return;
    m_columns[std::size_t(slot)] = -1;
    if (SortColumn > slot)
        --SortColumn;
    packColumns();
}

void ConcordantData::insertColumn(int slot)
{
    if (slot < 1 || slot >= kCVSlots)
        return;
    for (int s = kCVSlots - 1; s > slot; --s)
        m_columns[std::size_t(s)] = m_columns[std::size_t(s - 1)];
    m_columns[std::size_t(slot)] = 0;
    if (SortColumn >= slot)
        ++SortColumn;
    packColumns();
}

QString ConcordantData::rowId(int row) const
{
    if (row < 0 || row >= kSearchRows)
        return {};
    const Tsubl &s = m_lin.Wl.slot(row);
    if (!s.id.isEmpty())
        return s.id;
    const int dot = int(s.fileName.indexOf(u'.'));
    return dot < 0 ? s.fileName : s.fileName.left(dot);
}

int ConcordantData::rowNamed(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    for (int r = 0; r < qMin<int>(m_lin.Wl.count, kSearchRows); ++r)
        if (rowId(r).compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void ConcordantData::columnsFromCaptions(const std::array<QString, kCVSlots> &captions)
{
    m_columns.fill(-1);
    m_columns[0] = 0;
    for (int s = 1; s < kCVSlots; ++s)
        m_columns[std::size_t(s)] = rowNamed(captions[std::size_t(s)]);
    if (packColumns() > 0)
        return;
    int n = 0;
    if (m_lin.Special.P_WHM > 0)
        m_columns[std::size_t(++n)] = m_lin.Special.P_WHM;
    m_columns[std::size_t(++n)] = 0;
    if (m_lin.Special.CHES2 > 0)
        m_columns[std::size_t(++n)] = m_lin.Special.CHES2;
    else if (m_lin.Special.CGTS > 0)
        m_columns[std::size_t(++n)] = m_lin.Special.CGTS;
    packColumns();
}

std::array<QString, kCVSlots> ConcordantData::columnCaptions() const
{
    std::array<QString, kCVSlots> out;
    for (int s = 1; s < kCVSlots; ++s)
        if (m_columns[std::size_t(s)] >= 0)
            out[std::size_t(s)] = rowId(m_columns[std::size_t(s)]);
    return out;
}

QStringList ConcordantData::headerTexts() const
{
    QStringList out{QString()};
    for (int r : columnRows())
        out << m_lin.Wl.slot(r).caption();
    return out;
}

// --- Collection ---

qint32 ConcordantData::rangeEnd() const
{
    const qint32 last = m_lin.Gs.lastPosition();
    return RangeEnd < RangeStart ? last : qMin(RangeEnd, last);
}

void ConcordantData::startCollection()
{
    m_items.clear();
    m_items.reserve(kCVItemStep);
    m_itemIndex.clear();
}

bool ConcordantData::readAlternatives(qint32 pos, std::array<quint8, kCVDataSlots> &alt) const
{
    alt.fill(0);
    bool anyEmpty = false;
    const int n = dataColumnCount();
    for (int c = 0; c < n; ++c) {
        const int row = m_columns[std::size_t(c + 1)];
        if (row <= 0)
            continue; // the main text has no alternatives
        alt[std::size_t(c)] = m_lin.Selectors[std::size_t(row)].at(pos);
        anyEmpty |= alt[std::size_t(c)] == kNonEntry;
    }
    return !OnlyNonEdited || anyEmpty;
}

void ConcordantData::merge(qint32 entry, const std::array<quint8, kCVDataSlots> &alt, qint32 pos)
{
    m_map.set(pos);
    const QByteArray key = itemKey(entry, alt);
    const auto it = m_itemIndex.constFind(key);
    if (it != m_itemIndex.constEnd()) {
        TCVItem &item = m_items[*it];
        for (qint32 &c : item.Count)
            ++c;
        return;
    }
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.size() + kCVItemStep);
    TCVItem item;
    item.EntryId = entry;
    item.Alt = alt;
    item.Count.fill(1);
    item.FirstPos = pos;
    m_itemIndex.insert(key, qint32(m_items.size()));
    m_items.append(item);
}

bool ConcordantData::Collect(const TSrchList &list)
{
    startCollection();
    m_map.reserve(m_lin.Gs.size() + 1);
    m_map.clearAll();
    const int n = dataColumnCount();
    TGndStream gs(m_lin.Gs, m_lin.Switches);
    gs.Start = qMax<qint32>(RangeStart, 0);
    gs.End = rangeEnd();
    gs.Prepare();
    std::array<quint8, kCVDataSlots> alt{};
    while (gs.Next()) {
        const quint16 code = gs.Code;
        const qint32 pos = gs.WordPos;
        const int last = list.EntryMap(code);
        if (last > 0 && readAlternatives(pos, alt)) {
            for (int i = last; i >= 1; --i) {
                const TSrchItem &item = list.item(i);
                if (item.EntryId != code)
                    break;
                bool ok = true;
                if (!AllRenderings) {
                    for (int c = 0; c < n && ok; ++c) {
                        const int row = m_columns[std::size_t(c + 1)];
                        if (row > 0 && list.RowFlags[std::size_t(row)]) {
                            const quint8 a =
                                alt[std::size_t(c)] == kNonEntry ? 0 : alt[std::size_t(c)];
                            ok = a == item.AltOrdinal[std::size_t(row)];
                        }
                    }
                }
                // One occurrence is one occurrence: it is merged once even when several
                // items of its entry would take it.
                if (ok) {
                    merge(code, alt, pos);
                    break;
                }
                if (AllRenderings)
                    break;
            }
        }
        if (Poll && Poll())
            return false;
    }
    return true;
}

bool ConcordantData::CollectPositions()
{
    startCollection();
    TGndStream gs(m_lin.Gs, m_lin.Switches);
    gs.Start = qMax<qint32>(RangeStart, 0);
    gs.End = rangeEnd();
    gs.Prepare();
    std::array<quint8, kCVDataSlots> alt{};
    while (gs.Next()) {
        if (m_map.test(gs.WordPos) && readAlternatives(gs.WordPos, alt))
            merge(gs.Code, alt, gs.WordPos);
        if (Poll && Poll())
            return false;
    }
    return true;
}

// --- Grids ---

QByteArray ConcordantData::countText(qint32 n)
{
    return "<c1><ms>" + QString::asprintf("%4d", int(n)).toLatin1() + "</ms></c1>";
}

QByteArray ConcordantData::cellTextOf(int row, qint32 entry, quint8 alt) const
{
    if (row == 0) {
        const WordEntryList &main = m_lin.Entries[0];
        return entry >= 0 && entry < main.size() ? main.text(entry).toByteArray() : QByteArray();
    }
    return m_lin.EntryText(row, entry, alt);
}

qint32 ConcordantData::FillGrid()
{
    m_data.clear();
    m_data.reserve(m_items.size());
    m_hits = 0;
    m_currentStrong.clear();
    const QList<int> rows = columnRows();
    const int strongRow = m_lin.Special.strong;
    for (qint32 i = 0; i < m_items.size(); ++i) {
        const TCVItem &item = m_items[i];
        TCVRow r;
        r.item = i;
        bool current = CurrentWord.set && item.EntryId == CurrentWord.code;
        for (int c = 0; c < rows.size() && current; ++c)
            if (rows[c] > 0 &&
                item.Alt[std::size_t(c)] != CurrentWord.selectors[std::size_t(rows[c])])
                current = false;
        Twlinf inf;
        inf.row = rows.isEmpty() ? 0 : rows.first();
        inf.EntryId = item.EntryId;
        inf.alt = rows.isEmpty() ? 0 : item.Alt[0];
        inf.count = item.Count[0];
        inf.current = current ? 1 : 0;
        inf.firstPos = item.FirstPos;
        r.cells.append({countText(item.Count[0]), inf});
        for (int c = 0; c < rows.size(); ++c) {
            Twlinf d = inf;
            d.row = rows[c];
            d.alt = item.Alt[std::size_t(c)];
            d.firstPos = 0;
            QByteArray text = cellTextOf(rows[c], item.EntryId, item.Alt[std::size_t(c)]);
            if (rows[c] == 0 && MainTextForm)
                text = MainTextForm(text);
            r.cells.append({text, d});
            if (current && strongRow > 0 && rows[c] == strongRow)
                m_currentStrong = text;
        }
        for (const TCVCell &cell : r.cells)
            r.full.append(cell.text);
        m_hits += item.Count[0];
        m_data.append(r);
    }
    return m_hits;
}

bool ConcordantData::lessCells(const TCVCell &a, const TCVCell &b, bool countColumn)
{
    if (countColumn)
        return a.text > b.text; // "%4d" texts: the most frequent first
    const QByteArray x = stripTags(a.text), y = stripTags(b.text);
    if (x.isEmpty() != y.isEmpty())
        return y.isEmpty(); // empty cells last
    const int f = compareFolded(x, y);
    return f != 0 ? f < 0 : x < y;
}

void ConcordantData::Sort()
{
    const int cols = dataColumnCount() + 1;
    const int first = qBound(0, SortColumn, cols - 1);
    QList<int> keys{first};
    for (int c = 0; c < cols; ++c)
        if (c != first)
            keys << c;
    std::stable_sort(m_data.begin(), m_data.end(), [&](const TCVRow &a, const TCVRow &b) {
        for (int c : keys) {
            const TCVCell &x = a.cells.value(c), &y = b.cells.value(c);
            if (lessCells(x, y, c == 0))
                return true;
            if (lessCells(y, x, c == 0))
                return false;
        }
        return false;
    });
}

int ConcordantData::Format()
{
    m_display.clear();
    m_groups = 0;
    const int cols = dataColumnCount() + 1;
    const int sortCol = qBound(0, SortColumn, cols - 1);
    QList<QByteArray> lastShown(cols);
    std::optional<QByteArray> lastGroup;
    for (const TCVRow &row : std::as_const(m_data)) {
        TCVRow r = row;
        if (AutoBlanking) {
            for (int c = 1; c < r.cells.size(); ++c) {
                QByteArray &text = r.cells[c].text;
                if (!text.isEmpty() && text == lastShown[c])
                    text.clear();
                else if (!text.isEmpty())
                    lastShown[c] = text;
            }
        }
        // Groups follow the sort column's own text, not what blanking left of it.
        const QByteArray group = r.full.value(sortCol);
        if (!lastGroup) {
            m_groups = 1;
            lastGroup = group;
        } else if (!group.isEmpty() && group != *lastGroup) {
            m_display.append(TCVRow{});
            ++m_groups;
            lastGroup = group;
            if (GroupProgress && m_groups % 100 == 0)
                GroupProgress(m_groups);
        }
        m_display.append(r);
    }
    return m_groups;
}

int ConcordantData::CountDiffering(int a, int b) const
{
    int n = 0;
    for (const TCVRow &r : m_display)
        if (!r.isSeparator() &&
            !equalFolded(stripTags(r.full.value(a)), stripTags(r.full.value(b))))
            ++n;
    return n;
}

QString ConcordantData::wideText(int row, const QByteArray &text) const
{
    QString out;
    out.reserve(text.size());
    // The character map applies only where the word list asks for it, as on the screen.
    const TCharMapList *map = row >= 0 && row < kMaxWordLists && m_lin.Wl.slot(row).remap
                                  ? &m_lin.CharMaps[std::size_t(row)]
                                  : nullptr;
    for (char c : text)
        out += QChar(map ? map->drawn(uchar(c)) : uchar(c));
    // A mapped letter and its mark are one character to the reader (and to a copy).
    return out.normalized(QString::NormalizationForm_C);
}

QString ConcordantData::htmlTable() const
{
    const QList<int> rows = columnRows();
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString &h : headerTexts())
        html += QStringLiteral("<th>") + h.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const TCVRow &r : m_display) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c <= rows.size(); ++c) {
            const QByteArray text = stripTags(r.cells.value(c).text);
            const QString wide =
                c == 0 ? QString::fromLatin1(text).trimmed() : wideText(rows[c - 1], text);
            html += QStringLiteral("<td>") +
                    (wide.isEmpty() ? QStringLiteral("&nbsp;") : wide.toHtmlEscaped()) +
                    QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    return html;
}

bool ConcordantData::ExportHtml(const QString &path, QString *error) const
{
    const QString doc = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                       "<title>Concordant view</title>\n</head>\n<body>\n") +
                        htmlTable() + QStringLiteral("</body>\n</html>\n");
    return writeFileAtomically(path, doc.toUtf8(), error);
}

QString ConcordantData::proposedExportName() const
{
    QString first;
    for (const TCVRow &r : m_display) {
        if (r.isSeparator() || r.cells.size() < 2)
            continue;
        first = wideText(column(1), stripTags(r.cells[1].text));
        break;
    }
    // The name must stay a plain file name whatever the text holds.
    for (QChar &ch : first)
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 32)
            ch = u'_';
    return QStringLiteral("CV") + first + QStringLiteral(".html");
}

// --- Strong stepper and widths ---

std::optional<QString> stepStrongNumber(const QString &text, int delta, bool oldTestament)
{
    qsizetype i = 0;
    auto accepted = [](QChar c) { return c.isDigit() || c == u'G' || c == u'H'; };
    while (i < text.size() && !accepted(text[i]))
        ++i;
    qsizetype j = i;
    while (j < text.size() && accepted(text[j]))
        ++j;
    const QString run = text.mid(i, j - i);
    if (run.size() < 2 || (run[0] != u'G' && run[0] != u'H'))
        return std::nullopt;
    qsizetype k = 1;
    while (k < run.size() && run[k].isDigit())
        ++k;
    if (k == 1)
        return std::nullopt;
    const qint64 n = run.mid(1, qMin<qsizetype>(k - 1, 9)).toLongLong();
    const qint64 stepped = qBound<qint64>(qint64(0), n + delta, qint64(9999));
    return QString(oldTestament ? u'H' : u'G') + QString::number(stepped);
}

int autoColumnWidth(const QList<TCVRow> &rows, int column, bool hasHeader, bool shrink, double zoom,
                    const std::function<int(const TCVCell &)> &measure)
{
    double maximum = column == 0 ? 0 : (hasHeader ? 40 : 15) * zoom;
    const double cap = 250 * zoom;
    double sum = 0;
    int measured = 0;
    qsizetype longest = -1;
    for (const TCVRow &r : rows) {
        if (column >= r.cells.size())
            continue;
        const TCVCell &cell = r.cells[column];
        const qsizetype len = stripTags(cell.text).size();
        if (len <= longest)
            continue;
        longest = len;
        const int w = measure(cell) + 6;
        sum += w;
        ++measured;
        maximum = qMax<double>(maximum, w);
    }
    maximum = qMin(maximum, cap);
    const double mean = measured > 0 ? sum / measured : maximum;
    if (shrink && column > 0)
        return int(13 * zoom + (mean + maximum) / 2);
    return int(25 * zoom + maximum);
}

} // namespace zep
