#include "notes/ui/frmtxtlinke.h"

#include "notes/translink.h"
#include "notes/ui/translinkhover.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(false);
    Button1 = new QPushButton(QStringLiteral("Init"), this);
    Button2 = new QPushButton(QStringLiteral("connect words"), this);
    Button3 = new QPushButton(QStringLiteral("fill sg"), this);
    Button4 = new QPushButton(QStringLiteral("NewTag"), this);
    Button5 = new QPushButton(QStringLiteral("use Strong"), this);
    row->addWidget(ComboBox1, 1);
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5})
        row->addWidget(b);
    top->addLayout(row);

    auto *group = new QGroupBox(this);
    auto *gl = new QHBoxLayout(group);
    for (const char *item : {"Normal", "TxtLink", "TxtLink Edit"}) {
        auto *r = new QRadioButton(QString::fromLatin1(item), group);
        gl->addWidget(r);
        RadioGroup1.append(r);
    }
    RadioGroup1[0]->setChecked(true);
    top->addWidget(group);

    auto *lab = new QHBoxLayout;
    for (int i = 1; i <= 5; ++i) {
        auto *l = new QLabel(QStringLiteral("Label%1").arg(i), this);
        lab->addWidget(l);
        labels.append(l);
    }
    Edit1 = new QLineEdit(this);
    lab->addWidget(Edit1);
    top->addLayout(lab);

    StringGrid1 = new QTableWidget(0, 9, this);
    top->addWidget(StringGrid1, 1);
    auto *memos = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo2 = new QPlainTextEdit(this);
    memos->addWidget(Memo1);
    memos->addWidget(Memo2);
    top->addLayout(memos);

    connect(Button1, &QPushButton::clicked, this, [this] { InitSet(); });
    connect(Button3, &QPushButton::clicked, this, [this] { FillGrid(); });
    connect(Button5, &QPushButton::clicked, this, [this] {
        if (!strongCells)
            return;
        m_hover.UseStrong(strongCells());
        if (afterStrong)
            afterStrong();
    });
    connect(actLoad, &QAction::triggered, this, [this] { LoadSet(); });
    connect(actSave, &QAction::triggered, this, [this] { SaveSet(); });
    for (int i = 0; i < RadioGroup1.size(); ++i)
        connect(RadioGroup1[i], &QRadioButton::clicked, this, [this, i] { setMode(i); });

    auto toLog = [this](const QString &line) { Memo1->appendPlainText(line); };
    m_store.log = toLog;
    for (int slot = 0; slot < TTxtLinkStore::kMaxSlots; ++slot)
        if (TTxtLink *s = m_store.set(slot))
            s->log = toLog;
    m_hover.log = toLog;
    m_hover.clearLog = [this] { Memo1->clear(); };
    m_hover.showTagged = [this](const QByteArray &tagged) {
        Memo2->setPlainText(QString::fromLatin1(tagged));
    };
    m_hover.setLabel = [this](int label, const QString &text) {
        if (label >= 1 && label <= labels.size())
            labels[label - 1]->setText(text);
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
    ComboBox1->clear();
    for (int slot = 0; slot < m_store.count && slot < TTxtLinkStore::kMaxSlots; ++slot)
        if (!m_store.fileName(slot).isEmpty())
            ComboBox1->addItem(m_store.fileName(slot), slot);
    const int at = ComboBox1->findData(keep);
    if (at >= 0)
        ComboBox1->setCurrentIndex(at);
    show();
    raise();
}

int TfrmTxtLinkE::chosenSlot() const
{
    return ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData().toInt();
}

void TfrmTxtLinkE::setMode(int item)
{
    if (item < 0 || item >= RadioGroup1.size())
        return;
    RadioGroup1[item]->setChecked(true);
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
        Memo1->appendPlainText(QStringLiteral("no text data: ") + m_store.fileName(chosenSlot()));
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
    StringGrid1->clearContents();
    StringGrid1->setRowCount(1000);
    const TTxtLink *s = m_store.set(chosenSlot());
    if (!s)
        return;
    auto put = [this](int row, int col, const QString &text) {
        if (row < 0)
            return;
        if (row >= StringGrid1->rowCount())
            StringGrid1->setRowCount(row + 1);
        StringGrid1->setItem(row, col, new QTableWidgetItem(text));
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
