#include "tools/ui/frmcorrectionedit.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zep {

TFrmCorrectionEdit::TFrmCorrectionEdit(const QString &programDir, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_programDir(programDir)
{
    setObjectName(QStringLiteral("FrmCorrectionEdit"));
    m_read = new QPushButton(QStringLiteral("read cor. file"), this);
    m_rowLabel = new QLabel(this);
    m_rowLabel->setObjectName(QStringLiteral("rowLabel"));
    m_grid = new QTableWidget(1, 1, this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *top = new QHBoxLayout;
    top->addWidget(m_read);
    top->addWidget(m_rowLabel, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_grid, 1);
    resize(700, 400);

    connect(m_read, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), m_programDir);
        if (!path.isEmpty())
            loadFile(path);
    });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
}

bool TFrmCorrectionEdit::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QList<QStringList> rows;
    int columns = 1;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QStringList cells = QString::fromLatin1(line).split(QLatin1Char('\t'));
        columns = qMax(columns, int(cells.size()));
        rows.append(cells);
    }
    // Column 0 numbers the lines, so the files' first field (the book) is cell 1.
    m_grid->clear();
    m_grid->setColumnCount(columns + 1);
    m_grid->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r + 1, 0, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < rows[r].size(); ++c)
            m_grid->setItem(r + 1, c + 1, new QTableWidgetItem(rows[r][c]));
    }
    return true;
}

void TFrmCorrectionEdit::rowClicked(int row)
{
    m_rowLabel->setText(QString::number(row));
    auto cell = [this, row](int c) {
        const QTableWidgetItem *it = m_grid->item(row, c);
        return it ? it->text().trimmed() : QString();
    };
    if (cell(1).isEmpty())
        return;
    Q_EMIT goToPassage(cell(1), cell(2).toInt(), cell(3).toInt());
}

} // namespace zep
