#include "concordant/cvfindreplace.h"

#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"

namespace zep {

bool isFindOperation(CVOperation op)
{
    return op == CVOperation::PreviewFind || op == CVOperation::PreviewReplace ||
           op == CVOperation::FindReplace;
}

bool refillsView(CVOperation op)
{
    return op == CVOperation::FindReplace || op == CVOperation::InsertBefore ||
           op == CVOperation::InsertAfter;
}

QByteArray CVFinder::compared(const QByteArray &text) const
{
    const QByteArray c = m_form.compared(text);
    return c.size() == text.size() ? c : text;
}

bool CVFinder::compile(int slot, const QByteArray &find, bool caseSens)
{
    m_ready = false;
    m_slot = qBound(0, slot, TSearchStr::SlotCount - 1);
    if (find.trimmed().isEmpty())
        return false;
    m_str.Slot = m_slot;
    m_str.CaseSens = caseSens;
    m_str.LogicMode = 2;
    m_str.Pattern = compared(find);
    m_ready = m_str.Compile() == TSearchStr::CompileResult::Ok;
    return m_ready;
}

CVMatch CVFinder::match(const QByteArray &text, const QByteArray &replace, bool wholeWord,
                        bool preview)
{
    CVMatch out;
    if (!m_ready)
        return out;
    m_str.Slot = m_slot;
    m_str.LogicMode = 2;
    qsizetype from = 0;                         // start of the text still to search
    qsizetype done = 0;                         // copied up to here
    const QByteArray searched = compared(text); // byte for byte the text's positions
    while (from < text.size()) {
        const QByteArrayView rest = QByteArrayView(searched).sliced(from);
        if (!m_str.TestText(rest, wholeWord))
            break;
        const TMatchRecord &r = m_str.matches().Records[std::size_t(m_str.matches().First)];
        qsizetype s = (wholeWord ? r.ContextStart : r.Start) - 1;
        qsizetype e = wholeWord ? r.ContextEnd : r.End; // one past the last, in `rest`
        s = qBound<qsizetype>(0, s, rest.size());
        e = qBound<qsizetype>(s, e, rest.size());
        if (e == s)
            break;
        out.matched = true;
        const QByteArray before = text.mid(done, from + s - done);
        const QByteArray piece = preview ? text.mid(from + s, e - s) : replace;
        out.display += before + "<hl>" + piece + "</hl>";
        out.newText += before + replace;
        done = from + e;
        // The next match starts after the word that ended this one.
        from = done;
        while (from < text.size() && !TSearchStr::isSeparator(uchar(text[from])))
            ++from;
    }
    if (!out.matched)
        return out;
    out.display += text.mid(done);
    out.newText += text.mid(done);
    return out;
}

QList<qint32> requestPlaces(const TintLin &intLin, const CVEditRequest &request)
{
    QList<qint32> places;
    if (request.rows.size() != request.ordinals.size())
        return places;
    TGndStream gs(intLin.Gs, intLin.Switches);
    gs.Start = 0;
    gs.End = intLin.Gs.lastPosition();
    gs.Prepare();
    while (gs.Next()) {
        if (gs.Code != request.EntryId)
            continue;
        bool same = true;
        for (int i = 0; i < request.rows.size() && same; ++i) {
            const int row = request.rows[i];
            if (row > 0 && row < kMaxWordLists)
                same = intLin.Selectors[std::size_t(row)].at(gs.WordPos) == request.ordinals[i];
        }
        if (same)
            places << gs.WordPos;
    }
    return places;
}

int applyEditRequest(TintLin &intLin, SublinearEditor &editor, const CVEditRequest &request)
{
    return applyEditRequest(intLin, editor, request, requestPlaces(intLin, request));
}

int applyEditRequest(TintLin &intLin, SublinearEditor &editor, const CVEditRequest &request,
                     const QList<qint32> &places)
{
    const int s = request.sublinear;
    if (s < 1 || s >= kMaxWordLists || s >= intLin.Wl.count)
        return 0;
    if (places.isEmpty())
        return 0;
    tWLxData &sel = intLin.Selectors[std::size_t(s)];
    int changed = 0;
    switch (request.markMode) {
    case 1:
        // Saves the selectors itself when it changed anything.
        return editor.AcceptDefaults(s, places);
    case 2:
        for (qint32 p : places) {
            if (sel.at(p) == kNonEntry)
                continue;
            editor.SetSelectorRange(s, p, p, true);
            ++changed;
        }
        if (changed > 0 && !intLin.BatchMode)
            editor.saveSublinear(s);
        return changed;
    default:
        for (qint32 p : places) {
            TEditCell cell;
            cell.sublinear = s;
            cell.place = p;
            cell.code = request.EntryId;
            cell.selector = sel.at(p);
            if (editor.SetCellText(cell, request.text) < 0)
                return -1;
            ++changed;
        }
        if (!intLin.BatchMode)
            editor.saveSublinear(s);
        return changed;
    }
}

} // namespace zep
