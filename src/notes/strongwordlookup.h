#pragma once

#include "textdb/transliteration.h"

#include <QList>
#include <QString>

namespace zep {

class TintLin;

// A main-text word found for a typed text: its text as the screen shows it and the text of one
// of its renderings in the Strong sublinear ("G26"), which names the notes to show.
struct MainTextWord
{
    QString text;
    QString strong;
    bool operator==(const MainTextWord &o) const = default;
};

// The main-text words a user means by `typed`: the word in Greek or Hebrew letters (any normal
// form, capitals or small letters, final sigma or not, with or without accents and points), in
// the Latin letters the main text stores ("agaph") or in its transliteration. The typed text
// takes the one path to the stored form of the main text's row (RowTextForm), compared with
// accents and points folded; every form whose compared text equals it is listed once per
// Strong rendering, in word-list order, shown in the script `shown` (as the interlinear shows
// the main text). Empty without a Strong sublinear.
QList<MainTextWord> lookUpMainTextWords(const TintLin &intLin, const QString &typed,
                                        const ScriptOptions &shown = {});

} // namespace zep
