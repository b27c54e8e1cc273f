// What the tool forms ask of the main window: the concordant view's double click, cell menu
// and Strong-note button, and the settings the forms take once the texts are loaded.

#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "textdb/intlin.h"

#ifdef ZEP_HAVE_CVIEW
#include "concordant/ui/cview.h"
#endif
#ifdef ZEP_HAVE_SNOTE
#include "notes/ui/frmsnote.h"
#endif

namespace zep {

void TFrmZEPMain::wireToolForms()
{
#ifdef ZEP_HAVE_CVIEW
    if (!m_cview || !m_app.IntLin)
        return;
    connect(m_cview, &TCView::placeRequested, this, &TFrmZEPMain::goToPosition);
    connect(m_cview, &TCView::strongNoteRequested, this, [this](const QString &strong) {
#ifdef ZEP_HAVE_SNOTE
        if (!m_snote)
            return;
        if (strong.isEmpty()) {
            m_snote->hide();
            return;
        }
        m_snote->setHebrewMainText(m_app.HebrewMainText);
        m_snote->ShowForWord(strong);
#else
        (void)strong;
#endif
    });
    // The cell menu's "&Search", "Concordant View" and "StrongNote" for the cell's rendering.
    connect(m_cview, &TCView::wordActionRequested, this,
            [this](int action, int row, qint32 entry, int alt) {
                const ConcordantData &data = m_cview->data();
                switch (action) {
                case 0:
                    runTextSearch(ActSearch, row, data.cellTextOf(row, entry, quint8(alt)));
                    break;
                case 1:
                    m_cview->FromText(row, data.cellTextOf(row, entry, quint8(alt)));
                    break;
                case 2: {
                    const int strong = m_app.IntLin->Special.strong;
                    if (strong <= 0)
                        break;
                    const quint8 strongAlt = row == strong ? quint8(alt) : quint8(0);
                    Q_EMIT m_cview->strongNoteRequested(
                        QString::fromLatin1(data.cellTextOf(strong, entry, strongAlt)));
                    break;
                }
                default:
                    break;
                }
            });
#endif
}

void TFrmZEPMain::settleToolForms()
{
#ifdef ZEP_HAVE_CVIEW
    // The columns are named by the rows' identifiers, known once the word lists are loaded.
    if (m_cview)
        m_cview->applySettings();
#endif
}

} // namespace zep
