#include "concordant/ui/frmcvfindreplace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zep {

TfrmCVfindReplace::TfrmCVfindReplace(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Find & Replace"));
    auto *lay = new QVBoxLayout(this);
    auto *texts = new QGridLayout;
    m_find = new QLineEdit(this);
    m_replace = new QLineEdit(this);
    texts->addWidget(new QLabel(QStringLiteral("Find"), this), 0, 0);
    texts->addWidget(m_find, 0, 1);
    texts->addWidget(new QLabel(QStringLiteral("Replace"), this), 1, 0);
    texts->addWidget(m_replace, 1, 1);
    m_copy = new QPushButton(QStringLiteral("copy"), this);
    texts->addWidget(m_copy, 1, 2);
    lay->addLayout(texts);
    m_find->installEventFilter(this);
    m_replace->installEventFilter(this);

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

QByteArray TfrmCVfindReplace::findText() const
{
    return m_find->text().toLatin1();
}

QByteArray TfrmCVfindReplace::replaceText() const
{
    return m_replace->text().toLatin1();
}

void TfrmCVfindReplace::setReplaceText(const QByteArray &text)
{
    m_replace->setText(QString::fromLatin1(text));
}

void TfrmCVfindReplace::fitFont(const QFont &font)
{
    m_find->setFont(font);
    m_replace->setFont(font);
    const int h = int(1.4 * QFontMetrics(font).height() + 4);
    m_find->setFixedHeight(h);
    m_replace->setFixedHeight(h);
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

bool TfrmCVfindReplace::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zep
