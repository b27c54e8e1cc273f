#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace zep {

// Where the last click happened; indexes the word-click action table.
enum ClickContext : quint8 {
    ClickMainText = 0,
    ClickSublinear = 1,
    ClickSelector = 7,
};

// Action codes of the word-click table.
enum WordActionCode : quint8 {
    ActInterlinearEdit = 0,
    ActStrongNotes = 1,
    ActSearch = 2,
    ActSearchPlus = 3,
    ActWordList = 4,
    ActConcordantView = 5,
    ActNavigate = 22, // selector purposes 22..29
    ActPrintRange = 23,
    ActExportRange2 = 24,
    ActMatchRange = 27,
    ActCountRange = 28,
    ActExportRange1 = 29,
    ActNone = 30,
};

struct TWordAction
{
    quint8 code = 0;
    qint32 icon = 0;
    QString caption; // title of the cell view when the action opens it

    bool operator==(const TWordAction &o) const = default;
};

// What a click on a word does: entry 0 main-text clicks, 1 sublinear clicks, 2 and 3 their
// alternative codes, 7 the passage selector's purpose.
class TWordActionTable
{
public:
    static constexpr int kEntries = 8;

    const TWordAction &entry(int index) const;
    void setEntry(int index, const TWordAction &a);

    // The persisted choices: main text `Gndmode` 1, 2, 3, 6, 7 and sublinear `Intmode` 1, 2,
    // 4. Other values leave the entries as they are; the return says whether one was taken.
    bool setMainTextAction(int gndmode);
    bool setSublinearAction(int intmode);

    // The selector purpose (entry 7).
    void setSelectorPurpose(quint8 purpose) { m_entries[ClickSelector].code = purpose; }

private:
    std::array<TWordAction, kEntries> m_entries{};
};

} // namespace zep
