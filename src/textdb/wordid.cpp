#include "textdb/wordid.h"

#include "textdb/intlin.h"

#include <QRegularExpression>

namespace zep {

namespace {

// Forms are compared with a final sigma as sigma: rows without a final form store one, and
// an id typed by hand has the other.
QString comparedForm(QString form)
{
    return form.replace(QChar(0x03C2), QChar(0x03C3));
}

char suffixOf(quint16 info)
{
    const quint8 b = quint8(info & 0xff);
    return b ? char(b) : ' ';
}

} // namespace

QString WordId::toString() const
{
    QString verseText = QString::number(verse);
    if (suffix != ' ')
        verseText += QLatin1Char(suffix);
    return QStringLiteral("%1.%2.%3.%4:%5")
        .arg(book, QString::number(chapter), verseText, QString::number(word), form);
}

std::optional<WordId> WordId::parse(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([^.:\\s]+)\\.(\\d+)\\.(\\d+)([a-zA-Z]?)\\.(\\d+):(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    WordId id;
    id.book = m.captured(1);
    id.chapter = m.captured(2).toInt();
    id.verse = m.captured(3).toInt();
    id.suffix = m.captured(4).isEmpty() ? ' ' : m.captured(4).at(0).toLatin1();
    id.word = m.captured(5).toInt();
    id.form = m.captured(6).normalized(QString::NormalizationForm_C);
    if (id.chapter <= 0 || id.verse < 0 || id.word <= 0)
        return std::nullopt;
    return id;
}

WordIds::WordIds(const TintLin &intLin) : m_lin(intLin), m_form(RowTextForm::forRow(intLin, 0)) {}

QString WordIds::formAt(qint32 position) const
{
    const quint16 code = m_lin.Gs.at(position);
    const WordEntryList &entries = m_lin.Entries[0];
    return code < entries.size() ? m_form.shown(entries.rawText(code)) : QString();
}

std::optional<WordId> WordIds::idAt(qint32 position) const
{
    const TgsData &gs = m_lin.Gs;
    if (position < 0 || position > gs.lastPosition() || !isWordCode(gs.at(position)))
        return std::nullopt;
    const TCalcpos &table = m_lin.Calcpos();
    const int record = table.recordIndexAt(position);
    if (record < 0)
        return std::nullopt;
    const TChapterRec &chapter = table.record(record);
    qint32 marker = position;
    while (marker > chapter.Start && !isVerseMarker(gs.at(marker)))
        --marker;
    if (!isVerseMarker(gs.at(marker)))
        return std::nullopt;
    WordId id;
    id.book = table.book(chapter.Book).Code;
    id.chapter = chapter.Chapter;
    id.verse = int(gs.at(marker)) - kVerseMarkerBase;
    id.suffix = suffixOf(gs.at(marker + 1));
    // The code after a marker is the verse's information, never a word.
    for (qint32 p = marker + 2; p <= position; ++p)
        if (isWordCode(gs.at(p)))
            ++id.word;
    id.form = formAt(position);
    return id;
}

WordPlace WordIds::place(const WordId &id) const
{
    const TCalcpos &table = m_lin.Calcpos();
    const TgsData &gs = m_lin.Gs;
    int bookNumber = 0;
    for (int b = 1; b <= table.bookCount() && !bookNumber; ++b)
        if (table.book(b).Code.compare(id.book, Qt::CaseInsensitive) == 0)
            bookNumber = b;
    if (!bookNumber)
        return {-1, QStringLiteral("the text has no book %1").arg(id.book)};
    int record = -1;
    for (int r = 0; r < table.recordCount() && record < 0; ++r)
        if (table.record(r).Book == bookNumber && table.record(r).Chapter == id.chapter)
            record = r;
    if (record < 0)
        return {-1, QStringLiteral("%1 has no chapter %2").arg(id.book).arg(id.chapter)};
    const qint32 from = table.record(record).Start;
    const qint32 to = record + 1 < table.recordCount()
                          ? qMin(table.record(record + 1).Start, gs.size())
                          : gs.size();
    qint32 marker = -1;
    for (qint32 p = from; p < to && marker < 0; ++p)
        if (int(gs.at(p)) - kVerseMarkerBase == id.verse && isVerseMarker(gs.at(p)) &&
            suffixOf(gs.at(p + 1)) == id.suffix)
            marker = p;
    const QString verseName = QStringLiteral("%1 %2:%3%4")
                                  .arg(id.book)
                                  .arg(id.chapter)
                                  .arg(id.verse)
                                  .arg(id.suffix == ' ' ? QString() : QString(QChar(id.suffix)));
    if (marker < 0)
        return {-1, QStringLiteral("the text has no verse %1").arg(verseName)};
    int word = 0;
    for (qint32 p = marker + 2; p < to && !isVerseMarker(gs.at(p)); ++p) {
        if (!isWordCode(gs.at(p)) || ++word != id.word)
            continue;
        const QString form = formAt(p);
        if (comparedForm(form) != comparedForm(id.form))
            return {-1, QStringLiteral("word %1 of %2 is %3, not %4")
                            .arg(id.word)
                            .arg(verseName, form, id.form)};
        return {p, QString()};
    }
    return {-1, QStringLiteral("%1 has %2 words, not %3").arg(verseName).arg(word).arg(id.word)};
}

} // namespace zep
