#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zep {

// Verse texts of an installed SWORD Bible module, read through libsword.
struct SwordVerse
{
    QString osisBook; // "Gen"
    int chapter = 0;
    int verse = 0;
    QString text; // plain text: markup, headings and notes removed
};

struct SwordModuleText
{
    QString module;
    QString description;
    QString version;
    QString copyright; // the module's Copyright or ShortCopyright entry
    QString license;   // DistributionLicense
    QString copyrightNotes;
    QList<SwordVerse> verses;

    // The licence and copyright notes in one text, for the rights of what is built from it.
    QString rights() const;
};

// One installed Bible module as a list shows it.
struct SwordModuleInfo
{
    QString name;        // "engKJV2006eb"
    QString description; // "King James Version (1769) ..."
    QString language;    // "en"
};

// Names of the installed modules of type "Biblical Texts"; none, with `error` set, when the
// SWORD support cannot be loaded.
QStringList swordBibleModules(QString *error = nullptr);
// The same modules with their descriptions and languages, by name.
QList<SwordModuleInfo> swordBibleModuleInfos(QString *error = nullptr);
// Reads every verse of `module`: introductions left out, a verse the module leaves empty with
// an empty text. False with `error` set when the module is not installed or not a Bible, or
// the SWORD support cannot be loaded.
bool readSwordModule(const QString &module, SwordModuleText &out, QString *error = nullptr);

// Removes the footnotes of a verse's OSIS or ThML text. Where a note stood between two words
// with no blank around it, one blank is left so the words stay apart.
QString removeNotes(const QString &raw);
// The verse's own part of a raw entry: what follows the end of its chapter or book (some
// modules attach a glossary or an appendix to the last verse) is cut off.
QString verseBody(const QString &raw);

} // namespace zep
