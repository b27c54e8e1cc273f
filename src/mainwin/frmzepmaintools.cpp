// The main window's interlinear edit form (a click on a rendering) and the print form.

#include "mainwin/concordantpanel.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/translationspanel.h"
#include "mainwin/wordactions.h"

#include "concordant/ui/cview.h"
#include "concordant/ui/frmconsistency.h"
#include "textdb/calcpos.h"
#include "textdb/passageref.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "mainwin/frmsettings.h"
#include "mainwin/translinking.h"
#include "navigation/ui/rangepanel.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"

#include "print/print1.h"
#include "print/ui/frmprint.h"
#include "tools/ui/frmcorrectionedit.h"
#include "tools/ui/frmcountrange.h"
#include "tools/ui/frmedit.h"
#include "tools/ui/frmlogview.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

namespace zep {

void TFrmZEPMain::createEditForm()
{
    if (!m_app.IntLin || !m_app.Settings)
        return;
    m_subEditor = std::make_shared<SublinearEditor>(*m_app.IntLin, m_app.messages());
}

TfrmEdit *TFrmZEPMain::editForm()
{
    // Made on first use: start-up does not pay for a form most sessions never open. It reads
    // its place and options from the settings then; nothing reaches it before.
    if (m_edit || !m_subEditor)
        return m_edit;
    m_edit = new TfrmEdit(*m_app.IntLin, *m_subEditor, *m_app.Settings, m_app.messages(), this);
    m_owned << m_edit;
    m_edit->setWindowFlag(Qt::Tool);
    m_edit->hide();
    m_edit->mainTextScript = [this] { return m_app.mainTextScript(); };
    m_edit->flipWords = [this] { return m_app.Settings->active.lineOptions.flipword; };
    connect(m_edit, &TfrmEdit::committed, this, [this] { refresh(Refresh::Relayout); });
    // Closing repaints the interlinear so no mark of the edited cell stays.
    connect(m_edit, &TfrmEdit::editClosed, this, [this] { refresh(Refresh::Redraw); });
    // "&Search" on a row: the same rendering search as the word menu's.
    connect(m_edit, &TfrmEdit::renderingSearch, this,
            [this](int sublinear, qint32 code, int alternative) {
                runEntryAction(ActSearch, sublinear, quint16(code), quint8(alternative));
            });
    connect(m_edit, &TfrmEdit::keyForwarded, this,
            [this](int key, Qt::KeyboardModifiers m) { KeyDispatch(m_edit, key, m, true); });

    // "=" on a rendering: the count-range form for that cell.
    m_countRange = new TFrmCountRange(*m_app.IntLin, *m_subEditor, *m_edit, *m_app.Settings,
                                      m_app.messages(), this);
    m_owned << m_countRange;
    m_countRange->setWindowFlag(Qt::Tool);
    m_countRange->hide();
    connect(m_edit, &TfrmEdit::countRangeRequested, this,
            [this](int sublinear, qint32 code, quint8 selector) {
                m_countRange->setCell(sublinear, code, selector);
                m_countRange->show();
                m_countRange->raise();
            });
    connect(m_countRange, &TFrmCountRange::showCompleteFields, this, [this] {
        if (act_ShowCompleteFields && !act_ShowCompleteFields->isChecked())
            act_ShowCompleteFields->trigger();
        refresh(Refresh::Relayout);
    });
    connect(m_countRange->rangePanel(), &TRangePanel::OnStaticTextMouseDown, this,
            [this](int, QPoint pos) {
                if (QMenu *menu = rangeMenu(ActCountRange))
                    menu->popup(pos);
            });
    return m_edit;
}

TFrmCountRange *TFrmZEPMain::countRangeForm()
{
    editForm();
    return m_countRange;
}

void TFrmZEPMain::createExtraCommands(QMenuBar *bar)
{
    if (!m_app.IntLin)
        return;
    QMenu *extra = bar->addMenu(QStringLiteral("Extra"));
    extra->setObjectName(QStringLiteral("menuExtra"));
    act_LogView = makeAction("act_LogView", QStringLiteral("Log View"), extra);
    connect(act_LogView, &QAction::triggered, this, &TFrmZEPMain::showLogView);
    QAction *consistency =
        makeAction("act_Consistency", QStringLiteral("Rendering Consistency..."), extra);
    consistency->setToolTip(QStringLiteral("Keys with more than one rendering in a sublinear"));
    connect(consistency, &QAction::triggered, this, &TFrmZEPMain::showConsistencyReport);
    if (m_intLinWin) {
        m_linking = new TranslationLinking(*this, m_app);
        m_owned << m_linking;
        m_linking->addCommand(extra);
    }
    QAction *corrections =
        makeAction("act_CorrectionFile", QStringLiteral("Correction File..."), extra);
    corrections->setToolTip(
        QStringLiteral("View a correction or import report file and go to its passages"));
    connect(corrections, &QAction::triggered, this, &TFrmZEPMain::showCorrectionEditor);
}

void TFrmZEPMain::showLogView()
{
    if (!m_app.IntLin)
        return;
    if (!m_logView) {
        m_logView = new TfrmLogView(m_app.IntLin->DataDir, this);
        m_owned << m_logView;
        m_logView->setWindowFlag(Qt::Tool);
        connect(m_logView, &TfrmLogView::goToPlace, this, &TFrmZEPMain::goToPosition);
    }
    // Refreshed first: the settings dialog's selected lines (the loaded ones while it was
    // never opened), main text first.
    const QStringList names = m_settingsDialog ? m_settingsDialog->selectedLineNames()
                                               : lineNames(m_app.IntLin->WlCommitted,
                                                           m_app.IntLin->MainTextNameCommitted);
    m_logView->setDataDir(m_app.IntLin->DataDir);
    m_logView->refill(names);
    m_logView->show();
    m_logView->raise();
}

void TFrmZEPMain::showCorrectionEditor()
{
    if (!m_app.IntLin)
        return;
    if (!m_correctionEdit) {
        m_correctionEdit = new TFrmCorrectionEdit(QCoreApplication::applicationDirPath(), this);
        m_owned << m_correctionEdit;
        connect(m_correctionEdit, &TFrmCorrectionEdit::goToPassage, this,
                [this](const QString &book, int chapter, int verse) {
                    // A number is the book's place in the interlinear's table, else its code.
                    const TCalcpos &books = m_app.IntLin->Calcpos();
                    bool isNumber = false;
                    const int n = book.toInt(&isNumber);
                    TPassageRef p;
                    if (isNumber) {
                        if (n < 1 || n > books.bookCount())
                            return;
                        p.Bks = books.book(n).Code;
                    } else {
                        p.Bks = book.toUpper().left(TPassageRef::kBksMax);
                    }
                    p.Chapter = quint8(qBound(0, chapter, 255));
                    p.Verse = qint16(qBound(0, verse, 32767));
                    GoToPassage(p, PassageRefresh::Relayout, true, true);
                });
    }
    m_correctionEdit->show();
    m_correctionEdit->raise();
}

void TFrmZEPMain::showConsistencyReport()
{
    if (!m_app.IntLin)
        return;
    if (!m_consistency) {
        m_consistency = new TFrmConsistency(*m_app.IntLin, this);
        m_owned << m_consistency;
        m_consistency->setWindowFlag(Qt::Tool);
        m_consistency->passageOf = [this](qint32 place) {
            return FormatPassage(PassageAt(m_app.IntLin->Calcpos(), *m_app.IntLin, place));
        };
        connect(m_consistency, &TFrmConsistency::goToPosition, this, &TFrmZEPMain::goToPosition);
        connect(m_consistency, &TFrmConsistency::concordantViewRequested, this,
                [this](const QList<qint32> &places) { m_concordant->showPositions(places); });
    }
    // The rows follow the loaded text.
    m_consistency->refill();
    m_consistency->show();
    m_consistency->raise();
}

bool TFrmZEPMain::openEditForm(int slot, qint32 position, int cell)
{
    if (!m_subEditor || !m_app.IntLin || position < 0)
        return false;
    // The main text itself is not edited here, nor a sublinear that is not loaded.
    if (slot <= 0 || slot >= kMaxWordLists)
        return false;
    return editForm()->openAt(slot, position, cell);
}

void TFrmZEPMain::createPrintCommand(QMenu *file)
{
    if (!m_app.IntLin || !m_app.Settings)
        return;
    act_Print = makeAction("act_Print", QStringLiteral("Print"), file);
    connect(act_Print, &QAction::triggered, this, [this] {
        TFrmPrint &form = printFormMade();
        form.showForm(m_intPassage, m_intPassage);
        form.raise();
    });
}

// Made on the first Print: the form looks for the printers, which start-up need not wait for.
TFrmPrint &TFrmZEPMain::printFormMade()
{
    if (m_printForm)
        return *m_printForm;
    m_print1 =
        std::make_shared<TPrint1>(*m_app.IntLin, *m_app.Settings, m_trnSlots.get(),
                                  [this](TRenderTxt &r) { useMainTextDisplayForm(r, m_app); });
    m_print1->notes = notesSlots();
    m_printForm = new TFrmPrint(*m_print1, *m_app.Settings, this);
    m_owned << m_printForm;
    m_printForm->setWindowFlag(Qt::Tool);
    m_printForm->hide();
    m_printForm->goToPassage = [this](const TPassageRef &p) {
        GoToPassage(p, PassageRefresh::Plain, true, true);
    };
    m_printForm->hideMainWindow = [this](bool) { hide(); };
    m_printForm->restoreMainWindow = [this](bool) {
        show();
        DisplayPassage(PassageRefresh::NewPassage, true, true);
    };
    m_printForm->keyDispatch = [this](QObject *sender, int key, Qt::KeyboardModifiers shift,
                                      bool down) { return KeyDispatch(sender, key, shift, down); };
    m_printForm->setPassageMenu(rangeMenu(ActPrintRange));
    // The columns the translations panel shows now, printed beside the interlinear.
    m_printForm->columnSources = [this] { return m_translations->printColumns(); };
    return *m_printForm;
}

} // namespace zep
