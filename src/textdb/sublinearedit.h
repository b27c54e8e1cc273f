#pragma once

#include "textdb/editcommit.h"
#include "textdb/gsdata.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace zep {

class MessageSink;
class TintLin;

// A ring holds at most this many renderings; a sublist has room for one more, empty, item.
constexpr int kMaxRingItems = 254;
constexpr int kSubListSize = 255;

// One item of a sublist.
struct Twcs
{
    QByteArray text;
    quint16 count = 0;      // places showing this item
    quint8 firstNumber = 0; // the item's position when the sublist was collected
};

// The renderings of one form of one sublinear, as an edit form works on them.
struct TSubList
{
    TSubList() { resetRemap(); }

    qint32 sublinear = 0;
    qint32 code = 0;            // form code
    qint32 current = kNonEntry; // alternative selected at the edited place, 255 = none
    quint8 itemCount = 0;
    std::array<Twcs, kSubListSize> items;
    std::array<qint32, kSubListSize> links{}; // as collected
    std::array<quint8, kSubListSize> flags{}; // as collected
    std::array<quint8, kSubListSize> remap{}; // first number -> number after reordering

    // Index of the item whose text equals `text` exactly, -1 when none.
    int find(const QByteArray &text) const;
    // Appends an item with link 0; false when the ring is full.
    bool addItem(const QByteArray &text);
    // remap[i] := i.
    void resetRemap();
};

// The cell a quick edit works on: sublinear, place, form code and the place's selector.
struct TEditCell
{
    int sublinear = 0;
    qint32 place = 0;
    qint32 code = 0;
    quint8 selector = kNonEntry;
};

// What ApplyEdit takes from the edit form's grid.
struct TEditGrid
{
    QList<QByteArray> texts; // the first column, row by row
    int selectedRow = 0;
    qint32 place = 0; // the place being edited
};

// The editing operations of a sublinear. Every operation keeps the ring invariant: entry k is
// the first member of form k's ring, each member links to the next, the last links back to k;
// every member but the last carries flag 0x20, the last flags 0.
class SublinearEditor
{
public:
    SublinearEditor(TintLin &intLin, MessageSink &messages);

    // Fills the items with the ring's members in ring order; false for an unknown sublinear
    // or form code.
    bool CollectRing(TSubList &sublist) const;
    // Writes the items back as the form's ring, reusing the ring's entries in order and
    // appending new ones at the end of the word list. Bumps dateModify and the edit count.
    // False (nothing changed) when the ring would hold no item, more than 254 items, or a text
    // longer than 255 bytes.
    bool ApplyRing(TSubList &sublist);
    // By count, largest first, then by text ignoring case; `current` and `remap` follow.
    static void SortRing(TSubList &sublist);
    // Counts, per item, the shown places selecting it; returns the number of places counted.
    qint32 CountPlaces(TSubList &sublist, bool countNonEntriesAsDefault) const;
    // selector := remap[selector] at every place from..to of the form (non-entries kept).
    void RemapPlaces(const TSubList &sublist, qint32 from, qint32 to);
    // The grid's rows become the ring; returns the current item, -1 when the ring was
    // rejected. Files are saved unless in batch mode.
    int ApplyEdit(TSubList &sublist, const TEditGrid &grid, bool remap);
    // Quick edit of `cell`: selects the rendering `text`, adding it when new, and logs it.
    // Returns the place's new selector, -1 when rejected. The caller saves the files.
    int SetCellText(TEditCell &cell, const QByteArray &text);
    void SetSelectorRange(int sublinear, qint32 from, qint32 to, bool nonEntry);
    // The places of the laid-out word cells of a range: each non-entry among them gets
    // selector 0 and a log line; then the selectors are saved. Returns the places changed.
    int AcceptDefaults(int sublinear, const QList<qint32> &places);
    // A new sublinear `name` + ".wl" with every place set to `selectorValue`; does nothing
    // (false) when the word list exists already or the name is not a plain file name.
    bool CreateSublinear(const QString &name, quint8 selectorValue);

    // One line in the sublinear's edit log; a failure is reported and gives false.
    bool Log(int slot, qint32 place, const QString &label, const QByteArray &action,
             const QByteArray &oldText, const QByteArray &newText);

    // While held, log lines wait in memory: a batch that is cancelled before its save leaves
    // the edit log as it was. releaseLog writes them (false when one could not be written),
    // discardLog drops them; both end the hold.
    void holdLog();
    bool releaseLog();
    void discardLog();

    // The slot's word list and selector file, replaced together as one edit or both left as
    // they were; a failure is reported to the user ("Write Error " and the path) and gives
    // false. Every window that edits a sublinear saves through this.
    bool saveSublinear(int slot);
    // False once a save or log line of this editor has failed, until reset.
    bool allSaved() const { return m_allSaved; }
    void resetSaved() { m_allSaved = true; }

    // The time stamps of log lines and dateModify; the local time unless a test sets it.
    std::function<QDateTime()> now;

private:
    bool validSublinear(int slot) const;
    // An applied edit: the last change is now and the edit count since the backup rises.
    void noteEdit(int slot);
    bool commitFiles(const QString &wordListName, const QList<EditCommit::File> &files);
    QList<qint32> ringPositions(int slot, qint32 code) const;

    TintLin &m_lin;
    MessageSink &m_messages;
    bool m_allSaved = true;
    bool m_holdLog = false;
    QList<QPair<QString, QByteArray>> m_heldLines; // log path, line
};

} // namespace zep
