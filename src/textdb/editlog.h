#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zep {

// The edit log of a sublinear: one line per edit, appended, never rewritten. Fields are
// separated by TAB: "dd-mm-yyyy hh:nn:ss", the place as six digits, the passage label (empty
// for quick edits), the action code, the old text and the new text.
class EditLog
{
public:
    // Action codes.
    static constexpr const char *Added = "AC";
    static constexpr const char *Selected = "SC";
    static constexpr const char *AddedInBatch = "AI";
    static constexpr const char *SelectedInBatch = "SI";
    static constexpr const char *FormEdited = "FE";
    static constexpr const char *FormSelected = "SE";
    static constexpr const char *FormAdded = "AE";
    static constexpr const char *FormEditedCurrent = "EE";
    static constexpr const char *AcceptedDefault = "=";

    // `dataDir` + the word-list file name up to its first "." + ".log".
    static QString logPath(const QString &dataDir, const QString &wordListFileName);

    // One line, CR LF included. Texts are written as stored; the label as UTF-8.
    static QByteArray formatLine(const QDateTime &when, qint32 place, const QString &label,
                                 const QByteArray &action, const QByteArray &oldText,
                                 const QByteArray &newText);

    // Appends `line`, creating the file when missing. False (and `error` set) when the line
    // could not be written whole.
    static bool append(const QString &path, const QByteArray &line, QString *error = nullptr);
};

} // namespace zep
