#pragma once

#include "search/searchstr.h"
#include "textdb/rowtext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace zep {

class MessageSink;
class SublinearEditor;
class TintLin;

// Operations of the find-and-replace mode.
enum class CVOperation : int {
    PreviewFind = 0,
    PreviewReplace = 1,
    FindReplace = 2,
    Replace = 4,
    InsertBefore = 5,
    InsertAfter = 6,
    MakeWhite = 7,
    MakeGray = 8
};

bool isFindOperation(CVOperation op);
// Operations after which the view is collected again from its positions.
bool refillsView(CVOperation op);

// The outcome of a find in one cell's text.
struct CVMatch
{
    bool matched = false;
    QByteArray display; // the text with every match marked "<hl>" .. "</hl>"
    QByteArray newText; // the text with every match replaced
};

// Finds a pattern of the search language in cell texts and builds their marked and replaced
// forms.
class CVFinder
{
public:
    // The row's compared form, so that a sigma matches a final sigma as in the search; a form
    // that leaves marks out is not used, since the marks must stay where they are.
    void setTextForm(const RowTextForm &form) { m_form = form; }
    // Compiles `find` for the sublinear's slot as a phrase; false when it is empty or refused.
    bool compile(int slot, const QByteArray &find, bool caseSens);
    // Every match of `text`; `preview` marks the matched text, otherwise the replacement.
    CVMatch match(const QByteArray &text, const QByteArray &replace, bool wholeWord, bool preview);

private:
    QByteArray compared(const QByteArray &text) const;

    TSearchStr m_str;
    RowTextForm m_form;
    int m_slot = 0;
    bool m_ready = false;
};

// One display row of the view handed to the editing: every occurrence of `EntryId` whose
// alternatives in `rows` equal `ordinals` gets the change in `sublinear`.
struct CVEditRequest
{
    qint32 EntryId = 0;
    QList<int> rows;        // the data columns' rows (0, the main text, is not compared)
    QList<quint8> ordinals; // per row
    int sublinear = 0;
    QByteArray text;
    int markMode = 0; // 0 text, 1 white (non-entries get 0), 2 gray (all become non-entries)
};

// The places of the whole text the request applies to.
QList<qint32> requestPlaces(const TintLin &intLin, const CVEditRequest &request);

// Applies one request through the sublinear editor; the number of places changed, -1 when the
// editor refused the text. Files are saved unless the database is in batch mode.
int applyEditRequest(TintLin &intLin, SublinearEditor &editor, const CVEditRequest &request);
// The same on places found beforehand, so that the rows of one pass do not see each other's
// changes.
int applyEditRequest(TintLin &intLin, SublinearEditor &editor, const CVEditRequest &request,
                     const QList<qint32> &places);

} // namespace zep
