// What the tool forms ask of the main window: the concordant view's double click, cell menu
// and Strong-note button, and the settings the forms take once the texts are loaded.

#include "mainwin/concordantpanel.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/translationspanel.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "textdb/intlin.h"

#include "concordant/ui/cview.h"
#include "navigation/ui/frmselpas.h"
#include "navigation/ui/rangepanel.h"
#include "notes/ui/frmsnote.h"
#include "notes/ui/trnnotewin.h"
#include "print/ui/frmprint.h"
#include "search/search.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"
#include "tools/ui/frmcountrange.h"
#include "tools/ui/frmeximport.h"

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>

namespace zep {

namespace {

// The verses of the current result list with their hit counts, in list order.
QList<TExportResultVerse> resultVerses(SearchWindows &search)
{
    QList<TExportResultVerse> out;
    const QList<THitRecord> &hits = search.engine().Hits;
    const QList<SrchVerseRow> &rows = search.results()->verseRows();
    for (int i = 0; i < rows.size(); ++i) {
        const qint32 first = rows[i].firstHit;
        const qint32 next = i + 1 < rows.size() ? rows[i + 1].firstHit : qint32(hits.size());
        if (first < 0 || first >= hits.size())
            continue;
        TExportResultVerse v;
        search.results()->hitLabel(hits[first], &v.passage);
        v.hits = qMax(1, int(next - first));
        out << v;
    }
    return out;
}

} // namespace

QMenu *TFrmZEPMain::rangeMenu(int purpose)
{
    if (!m_selPas)
        return nullptr;
    if (QMenu *m = m_rangeMenus.value(purpose))
        return m;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmRange%1").arg(purpose));
    auto pos = std::make_shared<QPoint>();
    connect(menu, &QMenu::aboutToShow, this, [pos] { *pos = QCursor::pos(); });
    auto open = [this, purpose, pos](int what) {
        m_selPas->selectorPurpose = purpose;
        if (what == 3)
            m_selPas->openBookmarks(*pos, true);
        else
            m_selPas->openTestament(what == 1 ? Testament::Old : Testament::New, *pos, true);
    };
    connect(menu->addAction(QStringLiteral("&OT")), &QAction::triggered, this, [open] { open(1); });
    connect(menu->addAction(QStringLiteral("&NT")), &QAction::triggered, this, [open] { open(2); });
    connect(menu->addAction(QStringLiteral("&BookMarks")), &QAction::triggered, this,
            [open] { open(3); });
    m_rangeMenus.insert(purpose, menu);
    return menu;
}

bool TFrmZEPMain::deliverRangePassage(int purpose)
{
    switch (purpose) {
    case ActPrintRange:
        if (!m_printForm)
            return false;
        m_printForm->setPassage(SelectorPassage);
        return true;
    case ActExportRange1:
    case ActExportRange2:
        if (!m_exImport)
            return false;
        (purpose == ActExportRange1 ? m_exImport->interlinearRange() : m_exImport->textRange())
            ->setPassage(SelectorPassage);
        return true;
    case ActCountRange:
        if (!countRangeForm())
            return false;
        m_countRange->rangePanel()->setPassage(SelectorPassage);
        return true;
    case ActMatchRange:
        if (!m_matchRangeTarget)
            return false;
        m_matchRangeTarget->setText(FormatPassage(SelectorPassage));
        return true;
    default:
        return false;
    }
}

void TFrmZEPMain::wireExImport()
{
    if (!m_exImport)
        return;
    connect(m_exImport, &TFrmExImport::passageSelectorRequested, this, [this](int purpose) {
        if (QMenu *menu = rangeMenu(purpose))
            menu->popup(QCursor::pos());
    });
    // The export lays verses out one by one; the window waits meanwhile.
    connect(m_exImport, &TFrmExImport::exportModeChanged, this, [this](bool on) {
        if (on) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
        QApplication::restoreOverrideCursor();
        refresh(Refresh::Relayout);
    });
    connect(m_exImport, &TFrmExImport::closed, this, [this] {
        m_actions.setSelectorPurpose(ActNavigate);
        refresh(Refresh::Redraw);
    });
    // The source lists: the translations panel's sources, translations before notes.
    if (trnNoteWin())
        m_exImport->setSources(m_translations->exportSources());
    if (m_search) {
        connect(m_search->results(), &TSrchResults::exportEnabled, this, [this](bool on) {
            m_exImport->setSearchResults(on ? resultVerses(*m_search)
                                            : QList<TExportResultVerse>{});
        });
        m_exImport->setSearchResults(resultVerses(*m_search));
    }
}

void TFrmZEPMain::wireToolForms()
{
    // The word-list match form's range texts take a passage the same way.
    if (m_search)
        m_search->whenFormsMade([this](TFrmSearchText &match, TFrmSearch &) {
            connect(&match, &TFrmSearchText::passageMenuRequested, this, [this](QLineEdit *target) {
                m_matchRangeTarget = target;
                if (QMenu *menu = rangeMenu(ActMatchRange))
                    menu->popup(QCursor::pos());
            });
        });
    m_concordant->connectCommands();
}

void TFrmZEPMain::settleToolForms()
{
    m_concordant->applySettings();
}

} // namespace zep
