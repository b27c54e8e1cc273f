#include "concordant/ui/frmconsistency.h"

#include "core/atomicfile.h"
#include "textdb/intlin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zep {

namespace {

// Roles of the tree items: a group's index, or a place.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kPlaceRole = Qt::UserRole + 1;
constexpr int kShownPlaces = 50;

} // namespace

TFrmConsistency::TFrmConsistency(TintLin &intLin, QWidget *parent)
    : QDialog(parent), m_intLin(intLin)
{
    setObjectName(QStringLiteral("frmConsistency"));
    setWindowTitle(QStringLiteral("Rendering Consistency"));
    m_row = new QComboBox(this);
    m_row->setObjectName(QStringLiteral("consistencyRow"));
    m_key = new QComboBox(this);
    m_key->setObjectName(QStringLiteral("consistencyKey"));
    m_key->addItem(QStringLiteral("Lemma + parsing"), int(ConsistencyKey::LemmaParsing));
    m_key->addItem(QStringLiteral("Lemma"), int(ConsistencyKey::Lemma));
    m_key->addItem(QStringLiteral("Strong's number"), int(ConsistencyKey::Strong));
    m_build = new QPushButton(QStringLiteral("&Build"), this);
    m_build->setObjectName(QStringLiteral("consistencyBuild"));
    m_build->setDefault(true);
    m_concordant = new QPushButton(QStringLiteral("&Concordant View"), this);
    m_concordant->setObjectName(QStringLiteral("consistencyConcordant"));
    m_concordant->setToolTip(QStringLiteral("Open the chosen group in the concordant view"));
    auto *html = new QPushButton(QStringLiteral("Export &HTML..."), this);
    html->setObjectName(QStringLiteral("consistencyHtml"));
    auto *csv = new QPushButton(QStringLiteral("Export C&SV..."), this);
    csv->setObjectName(QStringLiteral("consistencyCsv"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("consistencyStatus"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("consistencyTree"));
    m_tree->setHeaderLabels({QStringLiteral("Key / rendering"), QStringLiteral("Renderings"),
                             QStringLiteral("Places"), QStringLiteral("Largest")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->setUniformRowHeights(true);

    auto *rowLabel = new QLabel(QStringLiteral("&Row:"), this);
    rowLabel->setBuddy(m_row);
    auto *keyLabel = new QLabel(QStringLiteral("&Key:"), this);
    keyLabel->setBuddy(m_key);
    auto *top = new QHBoxLayout;
    top->addWidget(rowLabel);
    top->addWidget(m_row, 1);
    top->addWidget(keyLabel);
    top->addWidget(m_key, 1);
    top->addWidget(m_build);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_concordant);
    bottom->addWidget(html);
    bottom->addWidget(csv);
    bottom->addStretch(1);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_status);
    layout->addWidget(m_tree, 1);
    layout->addLayout(bottom);
    resize(640, 520);

    connect(m_build, &QPushButton::clicked, this, &TFrmConsistency::build);
    connect(m_concordant, &QPushButton::clicked, this, &TFrmConsistency::openInConcordantView);
    connect(html, &QPushButton::clicked, this, [this] { exportClicked(true); });
    connect(csv, &QPushButton::clicked, this, [this] { exportClicked(false); });
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TFrmConsistency::itemActivated);
    connect(m_tree, &QTreeWidget::itemActivated, this, &TFrmConsistency::itemActivated);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->data(0, kGroupRole).isValid() && !item->parent())
            openInConcordantView();
    });
}

void TFrmConsistency::refill()
{
    const QString chosen = m_row->currentText();
    m_row->clear();
    for (int s = 1; s < m_intLin.Wl.count; ++s)
        m_row->addItem(m_intLin.Wl.slot(s).caption(), s);
    int index = chosen.isEmpty() ? -1 : m_row->findText(chosen);
    if (index < 0)
        index = m_row->findData(m_intLin.Special.TL_KJV);
    m_row->setCurrentIndex(qMax(0, index));
    m_groups.clear();
    m_tree->clear();
    m_status->setText(QStringLiteral("Choose a row and a key, then Build."));
}

QString TFrmConsistency::placeText(qint32 place) const
{
    return passageOf ? passageOf(place) : QString::number(place);
}

void TFrmConsistency::build()
{
    m_tree->clear();
    m_groups.clear();
    ConsistencyRequest request;
    request.row = m_row->currentData().toInt();
    request.key = ConsistencyKey(m_key->currentData().toInt());
    QString why;
    if (request.row <= 0 || consistencyKeySlots(m_intLin, request.key, &why).isEmpty()) {
        m_status->setText(why.isEmpty() ? QStringLiteral("No sublinear is loaded.") : why);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    m_groups = buildConsistencyReport(m_intLin, request);
    const qint64 ms = timer.elapsed();

    m_tree->setUpdatesEnabled(false);
    QList<QTreeWidgetItem *> tops;
    tops.reserve(m_groups.size());
    for (int g = 0; g < m_groups.size(); ++g) {
        const ConsistencyGroup &group = m_groups[g];
        auto *top = new QTreeWidgetItem(
            {group.key, QString::number(group.renderings.size()), QString::number(group.total),
             QString::number(100.0 * group.largestShare(), 'f', 0) + QLatin1Char('%')});
        top->setData(0, kGroupRole, g);
        for (const ConsistencyRendering &r : group.renderings) {
            auto *item = new QTreeWidgetItem(top, {r.text, QString(), QString::number(r.count)});
            item->setData(0, kGroupRole, g);
            item->setData(0, kPlaceRole, r.places.first());
            for (int i = 0; i < r.places.size() && i < kShownPlaces; ++i) {
                auto *place = new QTreeWidgetItem(item, {placeText(r.places[i])});
                place->setData(0, kGroupRole, g);
                place->setData(0, kPlaceRole, r.places[i]);
            }
        }
        tops.append(top);
    }
    m_tree->addTopLevelItems(tops);
    m_tree->setUpdatesEnabled(true);
    m_status->setText(QStringLiteral("%1 keys with more than one rendering in %2 (%3 ms)")
                          .arg(m_groups.size())
                          .arg(m_row->currentText())
                          .arg(ms));
    if (!tops.isEmpty())
        m_tree->setCurrentItem(tops.first());
}

void TFrmConsistency::itemActivated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QVariant place = item->data(0, kPlaceRole);
    if (place.isValid())
        Q_EMIT goToPosition(place.toInt());
}

void TFrmConsistency::openInConcordantView()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !item->data(0, kGroupRole).isValid())
        return;
    const int g = item->data(0, kGroupRole).toInt();
    if (g >= 0 && g < m_groups.size())
        Q_EMIT concordantViewRequested(m_groups[g].places());
}

bool TFrmConsistency::exportTo(const QString &path, bool html) const
{
    const QString text =
        html ? consistencyHtml(m_groups,
                               QStringLiteral("Rendering consistency: ") + m_row->currentText(),
                               passageOf)
             : consistencyCsv(m_groups, passageOf);
    return writeFileAtomically(path, text.toUtf8());
}

void TFrmConsistency::exportClicked(bool html)
{
    if (m_groups.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Build the report first."));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                                      html ? QStringLiteral("HTML (*.html)")
                                                           : QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!exportTo(path, html))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Write Error ") + path);
}

} // namespace zep
