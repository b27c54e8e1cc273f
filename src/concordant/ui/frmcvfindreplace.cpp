#include "concordant/ui/frmcvfindreplace.h"

#include "tools/ui/redit.h"

#include <QLineEdit>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zep {

TfrmCVfindReplace::TfrmCVfindReplace(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Find & Replace"));
    auto *lay = new QVBoxLayout(this);
    m_bar = new tREstyleBar(this);
    m_bar->setObjectName(QStringLiteral("styleBar"));
    m_share = std::make_unique<TREStyleBarShare>(*m_bar);
    lay->addWidget(m_bar);
    auto *texts = new QGridLayout;
    m_find = new TREdit(this);
    m_find->setObjectName(QStringLiteral("Find"));
    m_replace = new TREdit(this);
    m_replace->setObjectName(QStringLiteral("Replace"));
    texts->addWidget(new QLabel(QStringLiteral("Find"), this), 0, 0);
    texts->addWidget(m_find, 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("Replace"), this), 1, 0);
    texts->addWidget(m_replace, 1, 1);
    m_copy = new QPushButton(QStringLiteral("copy"), this);
    texts->addWidget(m_copy, 1, 2);
    texts->setColumnStretch(1, 1);
    lay->addLayout(texts);
    for (TREdit *e : {m_find, m_replace}) {
        e->setActive(true);
        // The style bar works on the editor last entered; Up and Down reach nothing.
        connect(e, &TREdit::OnEditEnter, this, [this, e] { m_share->bind(e); });
        connect(e->richBox(), &tRicheditX::OnDblClick, this, [this, e] { m_share->bind(e); });
        auto upDown = [](QKeyEvent *k) {
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)
                k->accept();
        };
        connect(e, &TREdit::OnEditKeyDown, this, upDown);
        connect(e, &TREdit::OnRichEditKeyDown, this, upDown);
    }
    m_share->bind(m_find);

    auto *opts = new QHBoxLayout;
    m_whole = new QCheckBox(QStringLiteral("Whole Word Match"), this);
    m_case = new QCheckBox(QStringLiteral("CaseSens."), this);
    m_style = new QCheckBox(QStringLiteral("StyleSens."), this);
    m_case->setChecked(true);
    m_style->setChecked(true);
    opts->addWidget(m_whole);
    opts->addWidget(m_case);
    opts->addWidget(m_style);
    lay->addLayout(opts);

    auto *ops = new QGridLayout;
    const QList<QPair<CVOperation, QString>> captions = {
        {CVOperation::PreviewFind, QStringLiteral("Preview Find")},
        {CVOperation::PreviewReplace, QStringLiteral("Preview F&&R")},
        {CVOperation::FindReplace, QStringLiteral("Find && Replace")},
        {CVOperation::Replace, QStringLiteral("Replace")},
        {CVOperation::InsertBefore, QStringLiteral("Insert before")},
        {CVOperation::InsertAfter, QStringLiteral("Insert after")},
        {CVOperation::MakeWhite, QStringLiteral("Make White")},
        {CVOperation::MakeGray, QStringLiteral("Make Gray")}};
    int i = 0;
    for (const auto &[op, text] : captions) {
        auto *b = new QPushButton(text, this);
        ops->addWidget(b, i / 3, i % 3);
        ++i;
        m_buttons.append({op, b});
        connect(b, &QPushButton::clicked, this, [this, op = op] { Q_EMIT runRequested(op); });
    }
    lay->addLayout(ops);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    lay->addWidget(m_progress);
    connect(m_copy, &QPushButton::clicked, this, &TfrmCVfindReplace::copyRequested);
}

TfrmCVfindReplace::~TfrmCVfindReplace() = default;

void TfrmCVfindReplace::fitFont(const QFont &font)
{
    const int h = int(1.4 * QFontMetrics(font).height() + 4);
    for (TREdit *e : {m_find, m_replace}) {
        e->richBox()->setFont(font);
        e->sourceBox()->setFont(font);
        e->setBoxHeight(h, 3);
    }
    adjustSize();
}

QPushButton *TfrmCVfindReplace::button(CVOperation op) const
{
    for (const auto &[o, b] : m_buttons)
        if (o == op)
            return b;
    return nullptr;
}

void TfrmCVfindReplace::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void TfrmCVfindReplace::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zep
