#pragma once

#include "notes/ui/translinkhover.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QAction;

namespace zep {

class TTxtLinkStore;

// The link editor: switches the link modes, makes, loads and saves link sets and lists their
// tables. It shows the hover state in its hoverLabels and log.
//
// The main window opens it with Open() (Extra > "Translation Linking"), and gives it
// translationSlots (the slots of the interlinear window's translation columns) and
// modesChanged (to pass the modes on to the interlinear window).
class TfrmTxtLinkE : public QWidget
{
    Q_OBJECT

public:
    TfrmTxtLinkE(TTxtLinkStore &store, TTxtLinkHover &hover, QWidget *parent = nullptr);
    ~TfrmTxtLinkE() override;

    std::function<QList<int>()> translationSlots;
    std::function<void(bool linkMode, bool editMode)> modesChanged;
    // "use Strong": the word cells of the interlinear window's first verse with their Strong
    // sublinear texts; the button does nothing unset. afterStrong gives the focus back.
    std::function<QList<TStrongCell>()> strongCells;
    std::function<void()> afterStrong;

    // Fills the slot list and shows the form.
    void Open();
    int chosenSlot() const;
    // 0 Normal, 1 TxtLink, 2 TxtLink Edit.
    void setMode(int item);
    void InitSet();
    void LoadSet();
    void SaveSet();
    void FillGrid();

    QComboBox *slotCombo = nullptr;
    QPushButton *initButton = nullptr;
    QPushButton *fillGridButton = nullptr;
    QPushButton *useStrongButton = nullptr;
    QList<QRadioButton *> modeButtons;
    QTableWidget *linkGrid = nullptr;
    QPlainTextEdit *logMemo = nullptr;
    QPlainTextEdit *taggedTextMemo = nullptr;
    QList<QLabel *> hoverLabels; // the hover state
    QMenuBar *menuBar = nullptr;
    QAction *actLoad = nullptr;
    QAction *actSave = nullptr;

private:
    TTxtLinkStore &m_store;
    TTxtLinkHover &m_hover;
};

} // namespace zep
