#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace zep {

class BuildContext;
struct KjvBible;

// One sublinear of a built main text, as the presets name it.
struct BuiltSublinear
{
    QString fileName;    // "strong.wl"
    QString displayName; // "Strong's number": the row's name a user sees
    bool visible = false;
    bool script = false; // holds original-language text (needs a font covering the script)
};

// A verse of a built main text as translation links see it: the place of its verse marker in
// the word-code stream and, per word, its place and its Strong number (0 when none).
struct BuiltVerse
{
    int book = 0; // 1..66
    int chapter = 0;
    int verse = 0;
    qint32 marker = 0;
    QList<QPair<qint32, int>> words;
};

// What the presets and the translation links need to know of a built main text.
struct BuiltText
{
    QString name; // "SBLGNT", "WLC"
    bool hebrew = false;
    QList<BuiltSublinear> sublinears;
    QList<BuiltVerse> verses;
};

// Builds interlinear/SBLGNT from MorphGNT and the Greek Strong dictionary, and interlinear/WLC
// from OSHB and the Hebrew Strong dictionary, both with the KJV's renderings. Reports progress
// and summary lines through the context; false (with ctx.fail called) on a missing or bad
// source or a text that does not fit the word codes.
bool buildMainTexts(BuildContext &ctx, const KjvBible &kjv, QList<BuiltText> *built = nullptr);
// The same with the KJV still being read: `kjv` waits for it (nullptr when it failed), and is
// first asked once the texts' own sources are read.
bool buildMainTexts(BuildContext &ctx, const std::function<const KjvBible *()> &kjv,
                    QList<BuiltText> *built);

// The names of the main texts and of the sources they read (below the sources directory).
QStringList mainTextSourceFiles();

} // namespace zep
