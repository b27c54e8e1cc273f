#include "tools/ui/frmlogview.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zep {

namespace {

enum Column { ColDate, ColTime, ColPlace, ColPassage, ColType, ColOld, ColNew, ColCount };

// The text up to the next TAB (or the end); `pos` moves past the TAB.
QByteArray field(const QByteArray &line, qsizetype &pos)
{
    if (pos > line.size())
        return {};
    qsizetype tab = line.indexOf('\t', pos);
    if (tab < 0)
        tab = line.size();
    const QByteArray out = line.mid(pos, tab - pos);
    pos = tab + 1;
    return out;
}

} // namespace

Tlogitem Tlogitem::parse(const QByteArray &raw)
{
    QByteArray line = raw;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    Tlogitem it;
    qsizetype blank = line.indexOf(' ');
    const qsizetype firstTab = line.indexOf('\t');
    if (blank < 0 || (firstTab >= 0 && firstTab < blank))
        blank = firstTab < 0 ? line.size() : firstTab;
    it.date = QString::fromLatin1(line.left(blank));
    qsizetype pos = blank + 1;
    it.time = QString::fromLatin1(field(line, pos));
    it.place = QString::fromLatin1(field(line, pos));
    // The label is "book chapter:verse.word" up to its TAB; quick edits leave it empty.
    it.passage = QString::fromUtf8(field(line, pos));
    it.editType = QString::fromLatin1(field(line, pos));
    it.oldText = QString::fromLatin1(field(line, pos));
    it.newText = pos <= line.size() ? QString::fromLatin1(line.mid(pos)) : QString();
    return it;
}

void LogComboBox::hidePopup()
{
    QComboBox::hidePopup();
    Q_EMIT popupClosed();
}

TfrmLogView::TfrmLogView(const QString &dataDir, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_dataDir(dataDir)
{
    setObjectName(QStringLiteral("frmLogView"));
    m_combo = new LogComboBox(this);
    m_combo->setObjectName(QStringLiteral("logFileCombo"));
    m_label = new QLabel(QStringLiteral("*.log"), this);
    m_grid = new QTableWidget(0, ColCount, this);
    m_grid->setObjectName(QStringLiteral("logGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"), QString(),
                                       QStringLiteral("Passage"), QStringLiteral("EditType"),
                                       QStringLiteral("Old"), QStringLiteral("New")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnHidden(ColPlace, true);
    m_grid->setColumnWidth(ColPassage, 100);
    m_grid->setColumnWidth(ColType, 40);
    m_grid->setColumnWidth(ColOld, 250);
    m_grid->setColumnWidth(ColNew, 250);

    auto *top = new QHBoxLayout;
    top->addWidget(m_combo, 1);
    top->addWidget(m_label);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_grid, 1);
    resize(800, 400);

    connect(m_combo, &LogComboBox::popupClosed, this, [this] { loadLog(m_combo->currentText()); });
    // A choice made with the keys opens no drop-down.
    connect(m_combo, &QComboBox::activated, this, [this] { loadLog(m_combo->currentText()); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) {
        bool ok = false;
        const qint32 place = item(row).place.toInt(&ok);
        if (ok)
            Q_EMIT goToPlace(place);
    });
}

TfrmLogView::~TfrmLogView()
{
    // The combo box closes its drop-down while it is destroyed; nothing is to be read then.
    m_combo->disconnect(this);
}

void TfrmLogView::refill(const QStringList &sublinearNames)
{
    m_combo->clear();
    m_combo->addItems(sublinearNames);
    if (sublinearNames.isEmpty())
        return;
    const auto logged = std::find_if(sublinearNames.begin(), sublinearNames.end(),
                                     [this](const QString &name) { return hasLog(name); });
    m_combo->setCurrentIndex(logged == sublinearNames.end() ? 0
                                                            : int(logged - sublinearNames.begin()));
    // Another sublinear's rows must not stand under this name.
    if (!loadLog(m_combo->currentText())) {
        m_grid->clearContents();
        m_grid->setRowCount(0);
    }
}

bool TfrmLogView::hasLog(const QString &name) const
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           QFile::exists(m_dataDir + name + QStringLiteral(".log"));
}

bool TfrmLogView::loadLog(const QString &name)
{
    if (!hasLog(name))
        return false;
    QFile f(m_dataDir + name + QStringLiteral(".log"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QList<Tlogitem> items;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.trimmed().isEmpty())
            items.append(Tlogitem::parse(line));
    }
    m_grid->clearContents();
    m_grid->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        const Tlogitem &it = items[r];
        const QString cells[ColCount] = {it.date,     it.time,    it.place,  it.passage,
                                         it.editType, it.oldText, it.newText};
        for (int c = 0; c < ColCount; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    return true;
}

Tlogitem TfrmLogView::item(int row) const
{
    Tlogitem it;
    if (row < 0 || row >= m_grid->rowCount())
        return it;
    auto cell = [this, row](int c) {
        const QTableWidgetItem *i = m_grid->item(row, c);
        return i ? i->text() : QString();
    };
    it.date = cell(ColDate);
    it.time = cell(ColTime);
    it.place = cell(ColPlace);
    it.passage = cell(ColPassage);
    it.editType = cell(ColType);
    it.oldText = cell(ColOld);
    it.newText = cell(ColNew);
    return it;
}

} // namespace zep
