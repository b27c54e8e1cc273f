// What a user does with a word of the interlinear: the word pop-up menus and the click-action
// switch, the cell view opened by a word action, the keyboard word cursor, the non-edited
// range marking with Shift-clicks, the cursors of the actions and Esc.
#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "core/messages.h"
#include "display/rendertxt.h"
#include "mainwin/interprogramlink.h"
#include "textdb/editlog.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

#include "concordant/ui/cview.h"
#include "display/ui/cellview.h"
#include "display/ui/intlinwin.h"
#include "navigation/ui/frmselpas.h"
#include "notes/ui/intlincolumns.h"
#include "textdb/sublinearedit.h"
#include "tools/ui/frmsublist.h"

#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace zep {

namespace {

// A pointer with the letters of the action beside it.
QCursor letterCursor(const QString &letters, WinColour colour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16),
                          QPoint(6, 10), QPoint(11, 10)});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    const QRect box(10, 16, 21, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(box, 2, 2);
    p.setPen(toQColor(colour));
    p.drawText(box, Qt::AlignCenter, letters);
    p.end();
    return QCursor(pm, 0, 0);
}

// By the icon numbers of the word-click table: 1 concordant view, 2 Strong notes, 3 the
// hand, 4 word list, 5 edit, 6 search, 7 search plus, 8 sublinear edit.
QList<QCursor> wordCursors()
{
    return {QCursor(Qt::ArrowCursor),
            letterCursor(QStringLiteral("CV"), 0x0000C0),
            letterCursor(QStringLiteral("N"), 0x006000),
            QCursor(Qt::PointingHandCursor),
            letterCursor(QStringLiteral("WL"), 0x800080),
            letterCursor(QStringLiteral("E"), 0xC00000),
            letterCursor(QStringLiteral("S"), 0x0060C0),
            letterCursor(QStringLiteral("S+"), 0x0060C0),
            letterCursor(QStringLiteral("SE"), 0xC00000)};
}

} // namespace

QCursor TFrmZEPMain::wordActionCursor(bool mainText) const
{
    // Drawn when first asked for, on a word under the mouse: the first screen does not wait.
    if (m_cursors.isEmpty())
        m_cursors = wordCursors();
    const qint32 icon = m_actions.entry(mainText ? ClickMainText : ClickSublinear).icon;
    if (icon > 0 && icon < m_cursors.size())
        return m_cursors[icon];
    return QCursor(Qt::ArrowCursor);
}

// --- Word pop-up menus ------------------------------------------------------------------

void TFrmZEPMain::createWordMenus()
{
    struct Item
    {
        const char *name;
        const char *caption;
        int mode;
    };
    static const Item mainItems[] = {{"pmGnd_CView", "Concordant View", 7},
                                     {"pmGnd_Search", "&Search", 2},
                                     {"pmGnd_SearchPlus", "Search +", 6},
                                     {"pmGnd_StrongNotes", "Strong&Notes", 1},
                                     {"pmGnd_WordList", "&WordList", 3}};
    static const Item subItems[] = {{"pmInt_Edit", "Interlinear &Edit", 1},
                                    {"pmInt_Search", "&Search", 2},
                                    {"pmInt_SearchPlus", "Search +", 4}};
    auto build = [this](const char *menuName, const Item *items, int count, bool mainText) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(menuName));
        auto *group = new QActionGroup(menu);
        for (int i = 0; i < count; ++i) {
            QAction *a = menu->addAction(QString::fromLatin1(items[i].caption));
            a->setObjectName(QLatin1String(items[i].name));
            a->setCheckable(true);
            a->setData(items[i].mode);
            group->addAction(a);
            const int mode = items[i].mode;
            connect(a, &QAction::triggered, this,
                    [this, mainText, mode] { chooseWordAction(mainText, mode); });
        }
        return menu;
    };
    pmGnd = build("pmGnd", mainItems, int(std::size(mainItems)), true);
    pmInt = build("pmInt", subItems, int(std::size(subItems)), false);
    // The word list has no window of its own here.
    pmGnd->findChild<QAction *>(QStringLiteral("pmGnd_WordList"))->setVisible(false);

    pmPassage = new QMenu(this);
    pmPassage->setObjectName(QStringLiteral("pmPassage"));
    for (const char *name : {"act_OT", "act_NT", "act_BookMarks"}) {
        const QString n = QLatin1String(name);
        QAction *a =
            pmPassage->addAction(n == QLatin1String("act_OT")   ? QStringLiteral("&OT")
                                 : n == QLatin1String("act_NT") ? QStringLiteral("&NT")
                                                                : QStringLiteral("&BookMarks"));
        a->setObjectName(QStringLiteral("pmPassage_") + n.mid(4));
        connect(a, &QAction::triggered, this, [this, n] {
            const QPoint at = pmPassage->pos();
            if (QAction *target = findChild<QAction *>(n))
                target->trigger();
            if (m_selPas && m_selPas->isVisible())
                m_selPas->move(at);
        });
    }
    pmBox = new QMenu(this);
    pmBox->setObjectName(QStringLiteral("pmBox"));
    updateWordMenuChecks();
}

void TFrmZEPMain::updateWordMenuChecks()
{
    if (!pmGnd || !m_app.Settings)
        return;
    for (QAction *a : pmGnd->actions())
        a->setChecked(a->data().toInt() == m_app.Settings->Gndmode);
    for (QAction *a : pmInt->actions())
        a->setChecked(a->data().toInt() == m_app.Settings->Intmode);
}

void TFrmZEPMain::showWordPopup(int kind, const QPoint &globalPos)
{
    if (!m_intLinWin)
        return;
    const TIntPopup k = TIntPopup(kind);
    if (k == TIntPopup::MainTextRow || k == TIntPopup::SublinearRow) {
        const TCurrentWord &w = m_intLinWin->currentWord();
        if (!w.valid())
            return;
        setClickedWord(w.slot, w.position, w.cell);
        updateWordMenuChecks();
        (k == TIntPopup::MainTextRow ? pmGnd : pmInt)->popup(globalPos);
    } else if (k == TIntPopup::Margin) {
        pmPassage->popup(globalPos);
    } else if (k == TIntPopup::Box) {
        fillBoxMenu(m_intLinWin->columnAt(m_intLinWin->paintArea()->mapFromGlobal(globalPos)));
        if (!pmBox->isEmpty())
            pmBox->popup(globalPos);
    }
}

void TFrmZEPMain::fillBoxMenu(int column)
{
    pmBox->clear();
    // The column's source: any translation or notes database of the panel.
    if (!m_intColumns || column < 1)
        return;
    auto *group = new QActionGroup(pmBox);
    const QList<TrnSource> &sources = m_intColumns->sources();
    for (int i = 0; i < sources.size(); ++i) {
        const TrnSource &s = sources[i];
        QAction *a = pmBox->addAction(s.kind == 'T' ? s.name : QStringLiteral("[%1]").arg(s.name));
        a->setObjectName(QStringLiteral("pmBox_%1").arg(i));
        a->setCheckable(true);
        a->setChecked(m_intColumns->columnSource(column) == i);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, column, i] {
            m_intColumns->setColumnSource(column, i);
            m_intLinWin->setColumnNames(m_intColumns->columnNames());
            m_intLinWin->Repaint(2);
        });
    }
}

void TFrmZEPMain::setClickedWord(int slot, qint32 position, int cell)
{
    clickContext = slot <= 0 ? ClickMainText : ClickSublinear;
    m_clickedPosition = position;
    m_clickedSlot = slot;
    m_clickedCell = cell;
}

void TFrmZEPMain::chooseWordAction(bool mainText, int mode)
{
    if (!m_app.Settings)
        return;
    if (mainText) {
        if (!m_actions.setMainTextAction(mode))
            return;
        m_app.Settings->Gndmode = mode;
    } else {
        if (!m_actions.setSublinearAction(mode))
            return;
        m_app.Settings->Intmode = mode;
    }
    updateWordMenuChecks();
    // Search and concordant view on a main-text word take the entry picked in an open cell
    // view instead.
    auto *view = qobject_cast<TfrmCellView *>(m_cellView);
    if (mainText && (mode == 2 || mode == 7) && view && view->isVisible() &&
        view->highlighted() >= 0 && m_app.IntLin) {
        const int row = view->highlighted();
        runEntryAction(m_actions.entry(ClickMainText).code, row, view->mainCode(),
                       row == 0 ? 0 : view->entryByte(row));
        closeCellView();
        return;
    }
    clickContext = mainText ? ClickMainText : ClickSublinear;
    RunWordAction();
}

// --- The cell view ----------------------------------------------------------------------

TfrmCellView *TFrmZEPMain::ensureCellView()
{
    if (!m_intLinWin || !m_app.IntLin || !m_app.Settings)
        return nullptr;
    if (auto *view = qobject_cast<TfrmCellView *>(m_cellView))
        return view;
    auto *view = new TfrmCellView(*m_app.IntLin, *m_app.Settings, *m_render, this);
    view->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    view->resize(220, 360);
    m_cellView = view;
    m_owned << view;
    m_intLinWin->setCellView(view);
    // Closed by its own button: the command follows.
    connect(view, &TfrmCellView::closed, this, [this] {
        m_cellViewAction = -1;
        if (act_ShowAllCellView && act_ShowAllCellView->isChecked() && !m_cellView->isVisible())
            act_ShowAllCellView->setChecked(false);
        if (m_subList && !m_subList->underMouse())
            m_subList->hide();
    });
    connect(view, &TfrmCellView::editRequested, this,
            [this](int row, quint16 code, quint8 entry) { cellViewRowPicked(row, code, entry); });
    connect(view, &TfrmCellView::sublistRequested, this,
            [this](int row, quint16 code, quint8 entry, const QPoint &at) {
                showSublist(row, code, entry, at);
            });
    return view;
}

void TFrmZEPMain::closeCellView()
{
    auto *view = qobject_cast<TfrmCellView *>(m_cellView);
    m_cellViewAction = -1;
    if (view && !(act_ShowAllCellView && act_ShowAllCellView->isChecked()))
        view->hide();
    else if (view) {
        view->setFollowing(false);
        view->setWindowTitle(QStringLiteral("All Cell View"));
    }
    if (m_subList)
        m_subList->hide();
}

bool TFrmZEPMain::openCellViewForAction(int code, const QString &caption)
{
    TfrmCellView *view = ensureCellView();
    if (!view || !m_app.IntLin || m_clickedPosition < 0 ||
        m_clickedPosition > m_app.IntLin->Gs.lastPosition())
        return false;
    const quint16 mainCode = m_app.IntLin->Gs.at(m_clickedPosition);
    // The view shows word codes from 1 on; any other word is acted on directly.
    if (mainCode < 1 || mainCode >= m_app.IntLin->Entries[0].size())
        return false;
    std::array<quint8, 20> entries{};
    for (int s = 1; s < std::min<int>(m_app.IntLin->Wl.count, kMaxWordLists); ++s)
        entries[size_t(s)] = m_app.IntLin->Selectors[size_t(s)].at(m_clickedPosition);
    m_cellViewAction = code;
    m_cellViewPosition = m_clickedPosition;
    m_cellViewCell = m_clickedCell;
    view->setRowGeometry(m_intLinWin->rowGeometry());
    view->showWord(mainCode, entries);
    view->setCaptionText(caption);
    view->setWindowTitle(caption);
    // At the word, on top; it goes when the mouse leaves it.
    QRect at;
    const TCurrentWord &w = m_intLinWin->currentWord().position == m_clickedPosition
                                ? m_intLinWin->currentWord()
                                : m_intLinWin->cursorWord();
    at = m_intLinWin->wordRect(w);
    const QPoint origin = m_intLinWin->paintArea()->mapToGlobal(
        at.isValid() ? at.bottomLeft() : QPoint(m_intLinWin->width() / 3, 40));
    view->resize(std::max(view->width(), view->clientWidthWanted()), view->height());
    view->move(origin - QPoint(8, 8));
    view->show();
    view->raise();
    view->setFollowing(!(act_ShowAllCellView && act_ShowAllCellView->isChecked()));
    return true;
}

bool TFrmZEPMain::runEntryAction(int action, int row, quint16 code, quint8 entry)
{
    if (!m_app.IntLin || row < 0 || row >= kMaxWordLists)
        return false;
    if (action == ActConcordantView && concordantView()) {
        // The view collects every place of that rendering and keeps the word it came from.
        CVCurrentWord w;
        w.slot = row;
        w.code = code;
        w.alt = entry;
        if (auto *view = qobject_cast<TfrmCellView *>(m_cellView))
            for (int r = 1; r < int(w.selectors.size()) && r < TfrmCellView::kRows; ++r)
                w.selectors[size_t(r)] = view->entryByte(r);
        concordantView()->setCurrentWord(w);
        return true;
    }
    return runTextSearch(action, row, m_app.IntLin->EntryText(row, code, entry));
}

void TFrmZEPMain::cellViewRowPicked(int row, quint16 code, quint8 entry)
{
    if (!m_app.IntLin)
        return;
    if (m_cellViewAction == ActSearch || m_cellViewAction == ActSearchPlus ||
        m_cellViewAction == ActConcordantView) {
        // Opened by a word action: the action runs on the picked entry.
        runEntryAction(m_cellViewAction, row, code, row == 0 ? 0 : entry);
        closeCellView();
        return;
    }
    // "All cell view": the edit form on that row of the word shown.
    if (row > 0 && m_cellViewPosition >= 0)
        openEditForm(row, m_cellViewPosition, m_cellViewCell);
}

void TFrmZEPMain::showSublist(int row, quint16 code, quint8 entry, const QPoint &at)
{
    if (!m_subEditor || !m_app.Settings)
        return;
    if (!m_subList) {
        m_subList = new TFrmSubList(*m_app.IntLin, *m_subEditor, *m_app.Settings, this);
        m_owned << m_subList;
        // A rendering picked there: the word action of the cell view on it.
        connect(m_subList, &TFrmSubList::renderingChosen, this,
                [this](int sublinear, qint32 form, int alternative) {
                    const int action =
                        m_cellViewAction >= 0 ? m_cellViewAction : int(ActConcordantView);
                    runEntryAction(action, sublinear, quint16(form), quint8(alternative));
                    closeCellView();
                });
    }
    if (row < 1) {
        m_subList->hide();
        return;
    }
    m_subList->setUp(row, code, entry);
    m_subList->placeAt(at.x(), at.y());
}

// --- Keys -------------------------------------------------------------------------------

int TFrmZEPMain::wordKeys(QObject *sender, int key, Qt::KeyboardModifiers shift)
{
    auto *w = qobject_cast<QWidget *>(sender);
    if (key == Qt::Key_Escape) {
        QWidget *window = w ? w->window() : nullptr;
        if (window && window != this) {
            // A form forwarding its keys: Esc closes it.
            if (window->windowType() == Qt::Tool || window->windowType() == Qt::Window ||
                window->windowType() == Qt::Dialog) {
                window->close();
                return 0;
            }
            return key;
        }
        closeCellView();
        if (m_link)
            m_link->escape();
        return 0;
    }
    if (!m_intLinWin || !m_intLinWin->isVisible() || noInterlinearShown())
        return key;
    if (key == Qt::Key_Slash && !(shift & (Qt::ControlModifier | Qt::AltModifier)) &&
        !(w && w->inherits("QLineEdit")) && !(w && w->inherits("QTextEdit")) &&
        !(w && w->inherits("QPlainTextEdit"))) {
        m_intLinWin->setWordCursor(!m_intLinWin->wordCursor());
        if (auto *bar = m_intLinWin->findChild<QScrollBar *>(QStringLiteral("KeyScrollBar")))
            bar->setFocus();
        return 0;
    }
    if (!m_intLinWin->wordCursor())
        return key;
    const bool rtl = m_app.Settings && m_app.Settings->active.lineOptions.right2left;
    switch (key) {
    case Qt::Key_Left:
        m_intLinWin->moveWordCursor(rtl ? 1 : -1, 0);
        return 0;
    case Qt::Key_Right:
        m_intLinWin->moveWordCursor(rtl ? -1 : 1, 0);
        return 0;
    case Qt::Key_Up:
        m_intLinWin->moveWordCursor(0, -1);
        return 0;
    case Qt::Key_Down:
        m_intLinWin->moveWordCursor(0, 1);
        return 0;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const TCurrentWord &c = m_intLinWin->cursorWord();
        if (c.valid()) {
            setClickedWord(c.slot, c.position, c.cell);
            RunWordAction();
        }
        return 0;
    }
    default:
        return key;
    }
}

// --- Non-edited range marking -----------------------------------------------------------

bool TFrmZEPMain::markNonEditedRange(bool ctrl)
{
    if (!m_subEditor || !m_app.IntLin)
        return false;
    if (m_rangeStartWord < 0) {
        m_rangeStartWord = m_clickedPosition;
        m_rangeStartSlot = m_clickedSlot;
        showInfoText(ctrl ? QStringLiteral("[Setting Non Edited Fields Tag Mode => make gray]")
                          : QStringLiteral("[Resetting Non Edited Fields Tag Mode => make white]"));
        return true;
    }
    TintLin &il = *m_app.IntLin;
    const int slot = m_rangeStartSlot;
    if (slot == m_clickedSlot && slot > 0 && slot < std::min<int>(il.Wl.count, kMaxWordLists)) {
        const qint32 from = std::min(m_rangeStartWord, m_clickedPosition);
        const qint32 to = std::max(m_rangeStartWord, m_clickedPosition);
        tWLxData &sel = il.Selectors[size_t(slot)];
        int changed = 0;
        for (qint32 p = from; p <= to && p < sel.size(); ++p) {
            const quint16 code = il.Gs.at(p);
            if (!isWordCode(code))
                continue;
            const bool grey = sel.at(p) == kNonEntry;
            if (grey == ctrl)
                continue; // already as asked
            const QByteArray old = il.EntryText(slot, code, grey ? 0 : sel.at(p));
            sel.set(p, ctrl ? kNonEntry : 0);
            m_subEditor->Log(slot, p, il.PassageLabel(p), QByteArray("="), old, old);
            ++changed;
        }
        if (changed > 0) {
            il.Wl.slot(slot).editCount += changed;
            m_subEditor->saveSublinear(slot);
        }
        showInfoText(QStringLiteral("Done."));
        QTimer::singleShot(600, this, [this] { showInfoText(QString()); });
    } else {
        showInfoText(QString());
    }
    m_rangeStartWord = -1;
    m_rangeStartSlot = -1;
    refresh(Refresh::Relayout);
    return true;
}

void TFrmZEPMain::showInfoText(const QString &text)
{
    if (!m_infoWindow) {
        m_infoWindow = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_infoWindow->setObjectName(QStringLiteral("InfoWindow"));
        m_infoWindow->setMargin(6);
        m_infoWindow->setStyleSheet(QStringLiteral("background: #ffffe0; color: black"));
    }
    if (text.isEmpty()) {
        m_infoWindow->hide();
        return;
    }
    m_infoWindow->setText(text);
    m_infoWindow->adjustSize();
    m_infoWindow->move(mapToGlobal(QPoint(0, 0)));
    m_infoWindow->show();
}

} // namespace zep
