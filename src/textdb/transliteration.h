#pragma once

#include <QByteArray>
#include <QString>

// Display and search forms of main-text words.
//
// The display form is what the user sees: the stored letters themselves, a Latin
// transliteration, or (modern Greek font) the stored word with its final 's' drawn as the
// final sigma 'V'. The search form turns what the user typed back into stored letters.
// The options are passed in at each call; nothing here keeps state.

namespace zep {

struct ScriptOptions
{
    bool translit = false;       // main text shown and typed as a Latin transliteration
    bool ModernGreek = false;    // Greek main text in the modern font (final sigma 'V')
    bool hebrewMainText = false; // Hebrew tables instead of the Greek ones
};

// Stored form to display form. Letters without a table entry are copied; letter case matters.
// Texts of any length are converted (nothing is cut).
[[nodiscard]] QByteArray ToDisplayForm(const QByteArray &text, const ScriptOptions &options);
[[nodiscard]] QString ToDisplayForm(const QString &text, const ScriptOptions &options);

// Typed text to stored form. The Hebrew transliteration never yields a final form.
[[nodiscard]] QByteArray ToSearchForm(const QByteArray &text, const ScriptOptions &options);

// The characters in reverse order, unless the text is empty or begins with a digit (a number
// such as a Strong number reads the same way in every direction). The wide form keeps
// surrogate pairs whole.
[[nodiscard]] QByteArray ReverseText(const QByteArray &text);
[[nodiscard]] QString ReverseText(const QString &text);

} // namespace zep
