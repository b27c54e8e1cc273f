#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace zep {

class TintLin;

// What makes two places "the same word" for the rendering-consistency report.
enum class ConsistencyKey {
    LemmaParsing, // lemma and parsing together
    Lemma,
    Strong,
};

// "lemma+parsing", "lemma", "strong" (any case); false when the name is none of these.
bool parseConsistencyKey(const QString &name, ConsistencyKey &key);
QString consistencyKeyName(ConsistencyKey key);

struct ConsistencyRendering
{
    QByteArray stored; // the row's stored text
    QString text;      // as the screen shows it
    qint32 count = 0;
    QList<qint32> places; // word positions, in text order
};

// One key with more than one rendering.
struct ConsistencyGroup
{
    QString key;                            // the key's texts as shown, joined by " "
    QList<ConsistencyRendering> renderings; // most frequent first
    qint32 total = 0;                       // places of the key
    double largestShare() const { return total ? double(renderings.first().count) / total : 0; }
    QList<qint32> places() const; // every place of the group, in text order
};

struct ConsistencyRequest
{
    int row = 0; // the sublinear whose renderings are compared
    ConsistencyKey key = ConsistencyKey::LemmaParsing;
    qint32 start = 0; // word positions; end below start: the whole text
    qint32 end = -1;
};

// The slots the key reads; empty (with `why` set) when the loaded text lacks one.
QList<int> consistencyKeySlots(const TintLin &intLin, ConsistencyKey key, QString *why = nullptr);

// The row named `name`: a file name without ".wl", the identifier or the shown caption (any
// case); -1 when no loaded sublinear has it.
int consistencyRowNamed(const TintLin &intLin, const QString &name);

// The groups where one key has more than one rendering in the row, the most inconsistent first
// (more renderings first, then a smaller share of the largest, then more places, then the key).
QList<ConsistencyGroup> buildConsistencyReport(const TintLin &intLin,
                                               const ConsistencyRequest &request);

// Exports: CSV (one line per rendering: key, rendering, count, places as passages) and an HTML
// table with the same columns. `passageOf` turns a word position into a passage label.
QString consistencyCsv(const QList<ConsistencyGroup> &groups,
                       const std::function<QString(qint32)> &passageOf);
QString consistencyHtml(const QList<ConsistencyGroup> &groups, const QString &title,
                        const std::function<QString(qint32)> &passageOf);

} // namespace zep
