// The main window's passage selection: the selector behind " &OT ", " &NT " and
// "&BookMarks", the bookmarks and the back/forward history.

#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "app/translationslots.h"
#include "textdb/bookref.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"
#include "textdb/wordgp.h"

#include "navigation/passagehistory.h"
#include "navigation/testamentbooks.h"
#include "navigation/ui/frmselpas.h"
#include "notes/ui/trnnotewin.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QScrollBar>

namespace zep {

void TFrmZEPMain::createNavigation(QMenuBar *bar)
{
    if (!m_app.IntLin || !m_app.BookRef)
        return;
    m_selPas = new TFrmSelPas(m_app.IntLin->Calcpos(), *m_app.BookRef, this);
    m_owned << m_selPas;
    m_selPas->hide();
    m_selPas->installMenuBar(bar);
    m_selPas->setMessages(&m_app.messages());
    if (m_app.Settings)
        m_selPas->applyListColours(*m_app.Settings);
    // Both testaments can be chosen whichever main text is loaded.
    m_testamentBooks = std::make_shared<TestamentBooks>(*m_app.IntLin);
    m_selPas->setBookTables([books = m_testamentBooks](Testament t) { return books->tableFor(t); });
    // A bookmark is labelled with its verse in the first translation.
    m_selPas->setBookmarkText([this](const TPassageRef &p) {
        if (!m_trnSlots->isOpen(1))
            return QStringLiteral("___");
        return TFrmSelPas::translationVerseText(m_trnSlots->TrnWordGP(1), m_trnSlots->TrnCalcpos(1),
                                                p);
    });
    connect(m_selPas, &TFrmSelPas::passageChosen, this, [this](const TPassageRef &p, int purpose) {
        SelectorPassage = p;
        m_actions.setSelectorPurpose(quint8(purpose));
        clickContext = ClickSelector;
        RunWordAction();
    });
    connect(m_selPas, &TFrmSelPas::keyForwarded, this,
            [this](int key, Qt::KeyboardModifiers m) { KeyDispatch(m_selPas, key, m, true); });
    connect(act_FloatingCVbox, &QAction::toggled, m_selPas, &TFrmSelPas::setFloatingCVbox);

    m_history = new TPassageHistory(this);
    connect(this, &TFrmZEPMain::historyOffered, m_history, &TPassageHistory::record);
    connect(m_history, &TPassageHistory::goTo, this, [this](const TPassageRef &p) {
        GoToPassage(p, PassageRefresh::NewPassage, true, true);
    });
    tb_Back = makeAction("tb_Back", QStringLiteral("<"), nullptr);
    tb_Back->setToolTip(QStringLiteral("Back"));
    tb_Forward = makeAction("tb_Forward", QStringLiteral(">"), nullptr);
    tb_Forward->setToolTip(QStringLiteral("Forward"));
    connect(tb_Back, &QAction::triggered, m_history, &TPassageHistory::Back);
    connect(tb_Forward, &QAction::triggered, m_history, &TPassageHistory::Forward);
    auto steps = [this] {
        tb_Back->setEnabled(m_history->canGoBack());
        tb_Forward->setEnabled(m_history->canGoForward());
    };
    connect(m_history, &TPassageHistory::changed, this, steps);
    steps();
    tb_SetBookmark = makeAction("tb_SetBookmark", QStringLiteral("Set bookmark"), nullptr);
    tb_SetBookmark->setToolTip(QStringLiteral("Set bookmark"));
    connect(tb_SetBookmark, &QAction::triggered, this, &TFrmZEPMain::setBookmark);
}

void TFrmZEPMain::setBookmark()
{
    if (!m_selPas)
        return;
    // The interlinear's passage when its scroll bar has the focus, else the translations'.
    TPassageRef p = translationsPassage();
    QWidget *focus = QApplication::focusWidget();
    if (!trnNoteWin() || (focus && DPanel_Int->isAncestorOf(focus)))
        p = m_intPassage;
    m_selPas->AddBookmark(p);
}

void TFrmZEPMain::loadNavigationState()
{
    if (m_selPas && m_app.Settings) {
        m_selPas->loadBookmarks(m_app.Settings->bookmarks);
        m_selPas->setFloatingCVbox(m_app.Settings->FloatingCVbox);
    }
}

void TFrmZEPMain::saveNavigationState()
{
    if (m_selPas && m_app.Settings)
        m_app.Settings->bookmarks = m_selPas->savedBookmarks();
}

QString TFrmZEPMain::presetForPassage(const TPassageRef &passage) const
{
    if (!m_app.Settings || !m_app.IntLin || !m_app.BookRef)
        return {};
    // The testament comes from the dictionary: the loaded text's own table lacks the books of
    // the other testament.
    const std::optional<Testament> testament = m_app.BookRef->testamentOf(passage.Bks);
    if (!testament)
        return {};
    const TSettings &s = *m_app.Settings;
    TCalcpos &books = m_app.IntLin->Calcpos();
    bool textHasBook = false;
    for (int b = 1; b <= books.bookCount() && !textHasBook; ++b)
        textHasBook = displayBookCode(books.book(b).Code)
                          .compare(displayBookCode(passage.Bks), Qt::CaseInsensitive) == 0;
    const QString current = s.active.presetName;
    auto isCurrent = [&](const QString &name) {
        return name.compare(current, Qt::CaseInsensitive) == 0;
    };
    const QString chosen = *testament == Testament::New ? s.active.presetNT : s.active.presetOT;
    const bool chosenUsable = !chosen.isEmpty() && m_app.access().presetExists(chosen);
    if (textHasBook)
        return s.active.AutoPresetLoad && chosenUsable && !isCurrent(chosen) ? chosen : QString();
    if (chosenUsable && !isCurrent(chosen))
        return chosen;
    // No preset named for the testament: the first one whose text covers it.
    const Testaments wanted = coverageOf(*testament);
    QStringList names = m_app.access().presetNames();
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names)
        if (!isCurrent(name) && coversAny(m_app.presetTestaments(name), wanted))
            return name;
    return {};
}

} // namespace zep
