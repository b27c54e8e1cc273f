#include "notes/ui/frmtxtlinke.h"

#include "notes/translink.h"
#include "notes/ui/translinkhover.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zep {

TfrmTxtLinkE::TfrmTxtLinkE(TTxtLinkStore &store, TTxtLinkHover &hover, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_store(store), m_hover(hover)
{
    setWindowTitle(QStringLiteral("Translation Linking"));
    auto *top = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    actLoad = file->addAction(QStringLiteral("Load"));
    actSave = file->addAction(QStringLiteral("Save"));
    top->setMenuBar(menuBar);

    auto *row = new QHBoxLayout;
    slotCombo = new QComboBox(this);
    slotCombo->setEditable(false);
    initButton = new QPushButton(QStringLiteral("Init"), this);
    fillGridButton = new QPushButton(QStringLiteral("fill sg"), this);
    useStrongButton = new QPushButton(QStringLiteral("use Strong"), this);
    row->addWidget(slotCombo, 1);
    // "connect words" and "NewTag" did nothing; they are left out rather than offered.
    for (QPushButton *b : {initButton, fillGridButton, useStrongButton})
        row->addWidget(b);
    top->addLayout(row);

    auto *group = new QGroupBox(this);
    auto *gl = new QHBoxLayout(group);
    for (const char *item : {"Normal", "TxtLink", "TxtLink Edit"}) {
        auto *r = new QRadioButton(QString::fromLatin1(item), group);
        gl->addWidget(r);
        modeButtons.append(r);
    }
    modeButtons[0]->setChecked(true);
    top->addWidget(group);

    // Empty until the mouse is over a linked text.
    auto *lab = new QHBoxLayout;
    for (int i = 1; i <= 4; ++i) {
        auto *l = new QLabel(this);
        lab->addWidget(l);
        hoverLabels.append(l);
    }
    lab->addStretch(1);
    top->addLayout(lab);

    linkGrid = new QTableWidget(0, 9, this);
    top->addWidget(linkGrid, 1);
    auto *memos = new QHBoxLayout;
    logMemo = new QPlainTextEdit(this);
    taggedTextMemo = new QPlainTextEdit(this);
    memos->addWidget(logMemo);
    memos->addWidget(taggedTextMemo);
    top->addLayout(memos);

    connect(initButton, &QPushButton::clicked, this, [this] { InitSet(); });
    connect(fillGridButton, &QPushButton::clicked, this, [this] { FillGrid(); });
    connect(useStrongButton, &QPushButton::clicked, this, [this] {
        if (!strongCells)
            return;
        m_hover.UseStrong(strongCells());
        if (afterStrong)
            afterStrong();
    });
    connect(actLoad, &QAction::triggered, this, [this] { LoadSet(); });
    connect(actSave, &QAction::triggered, this, [this] { SaveSet(); });
    for (int i = 0; i < modeButtons.size(); ++i)
        connect(modeButtons[i], &QRadioButton::clicked, this, [this, i] { setMode(i); });

    auto toLog = [this](const QString &line) { logMemo->appendPlainText(line); };
    m_store.log = toLog;
    for (int slot = 0; slot < TTxtLinkStore::kMaxSlots; ++slot)
        if (TTxtLink *s = m_store.set(slot))
            s->log = toLog;
    m_hover.log = toLog;
    m_hover.clearLog = [this] { logMemo->clear(); };
    m_hover.showTagged = [this](const QByteArray &tagged) {
        taggedTextMemo->setPlainText(QString::fromLatin1(tagged));
    };
    m_hover.setLabel = [this](int label, const QString &text) {
        if (label >= 1 && label <= hoverLabels.size())
            hoverLabels[label - 1]->setText(text);
    };
}

TfrmTxtLinkE::~TfrmTxtLinkE()
{
    m_store.log = nullptr;
    for (int slot = 0; slot < TTxtLinkStore::kMaxSlots; ++slot)
        if (TTxtLink *s = m_store.set(slot))
            s->log = nullptr;
    m_hover.log = nullptr;
    m_hover.clearLog = nullptr;
    m_hover.showTagged = nullptr;
    m_hover.setLabel = nullptr;
}

void TfrmTxtLinkE::Open()
{
    // the slots that have a text to link, each under its file name
    const int keep = chosenSlot();
    slotCombo->clear();
    for (int slot = 0; slot < m_store.count && slot < TTxtLinkStore::kMaxSlots; ++slot)
        if (!m_store.fileName(slot).isEmpty())
            slotCombo->addItem(m_store.fileName(slot), slot);
    const int at = slotCombo->findData(keep);
    if (at >= 0)
        slotCombo->setCurrentIndex(at);
    show();
    raise();
}

int TfrmTxtLinkE::chosenSlot() const
{
    return slotCombo->currentIndex() < 0 ? -1 : slotCombo->currentData().toInt();
}

void TfrmTxtLinkE::setMode(int item)
{
    if (item < 0 || item >= modeButtons.size())
        return;
    modeButtons[item]->setChecked(true);
    m_store.state.linkMode = item >= 1;
    m_store.state.editMode = item == 2;
    if (m_store.state.linkMode && translationSlots)
        for (int slot : translationSlots())
            m_store.Load(slot);
    if (modesChanged)
        modesChanged(m_store.state.linkMode, m_store.state.editMode);
}

void TfrmTxtLinkE::InitSet()
{
    if (!m_store.Init(chosenSlot()))
        logMemo->appendPlainText(QStringLiteral("no text data: ") + m_store.fileName(chosenSlot()));
}

void TfrmTxtLinkE::LoadSet()
{
    m_store.Reload(chosenSlot());
}

void TfrmTxtLinkE::SaveSet()
{
    m_store.Save(chosenSlot());
}

void TfrmTxtLinkE::FillGrid()
{
    linkGrid->clearContents();
    linkGrid->setRowCount(1000);
    const TTxtLink *s = m_store.set(chosenSlot());
    if (!s)
        return;
    auto put = [this](int row, int col, const QString &text) {
        if (row < 0)
            return;
        if (row >= linkGrid->rowCount())
            linkGrid->setRowCount(row + 1);
        linkGrid->setItem(row, col, new QTableWidgetItem(text));
    };
    for (int i = 0; i < s->wordLinks.size(); ++i) {
        put(i, 0, QString::number(i));
        put(i, 1, QString::number(s->wordLinks[i].id));
        put(i, 2, QString::number(s->wordLinks[i].offset));
    }
    for (int v = 0; v < s->wordIndex.size(); ++v)
        put(s->wordIndex[v], 3, QStringLiteral("=") + QString::number(v));
    put(int(s->wordLinks.size()), 0, QStringLiteral("END"));
    for (int i = 0; i < s->textLinks.size(); ++i) {
        put(i, 5, QString::number(i));
        put(i, 6, QString::number(s->textLinks[i].id));
        put(i, 7, QString::number(s->textLinks[i].start));
    }
    for (int v = 0; v < s->textIndex.size(); ++v)
        put(s->textIndex[v], 8, QStringLiteral("=") + QString::number(v));
    put(int(s->textLinks.size()), 5, QStringLiteral("END"));
}

} // namespace zep
