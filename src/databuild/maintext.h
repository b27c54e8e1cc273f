#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// What the presets need to know of a built main text.
struct BuiltText
{
    QString name; // "SBLGNT", "WLC"
    bool hebrew = false;
    QList<BuiltSublinear> sublinears;
};

// Builds interlinear/SBLGNT from MorphGNT and the Greek Strong dictionary, and interlinear/WLC
// from OSHB and the Hebrew Strong dictionary, both with the KJV's renderings. Reports progress
// and summary lines through the context; false (with ctx.fail called) on a missing or bad
// source or a text that does not fit the word codes.
bool buildMainTexts(BuildContext &ctx, const KjvBible &kjv, QList<BuiltText> *built = nullptr);

// The names of the main texts and of the sources they read (below the sources directory).
QStringList mainTextSourceFiles();

} // namespace zep
