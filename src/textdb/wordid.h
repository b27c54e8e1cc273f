#pragma once

#include "textdb/rowtext.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zep {

class TintLin;

// A word of a main text named so that a rebuild from the same or a corrected source finds it
// again: book code, chapter, verse (with its suffix letter), the word's place among the words
// of the verse's stream (1-based, every word code counted whatever the line options hide) and
// its main-text form as shown. Written "JHN.1.1.5:λογος"; a suffix follows the verse ("1.5a").
struct WordId
{
    QString book;
    int chapter = 0;
    int verse = 0;
    char suffix = ' ';
    int word = 0;
    QString form;

    QString toString() const;
    // nullopt when `text` is not written as toString writes it.
    static std::optional<WordId> parse(const QString &text);
    bool operator==(const WordId &o) const = default;
};

// Where an id was found, or why not.
struct WordPlace
{
    qint32 position = -1;
    QString problem; // empty when placed
    bool placed() const { return position >= 0; }
};

// Ids of one loaded main text, both ways.
class WordIds
{
public:
    explicit WordIds(const TintLin &intLin);

    // The id of the word at `position`; nullopt when the position holds no word.
    std::optional<WordId> idAt(qint32 position) const;
    // The position of `id`; a book, chapter, verse or word the text lacks, or a different
    // form at that place, is reported in `problem`.
    WordPlace place(const WordId &id) const;

private:
    QString formAt(qint32 position) const;

    const TintLin &m_lin;
    RowTextForm m_form;
};

} // namespace zep
