#pragma once

#include "concordant/consistency.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zep {

class TintLin;

// The rendering-consistency report: for a chosen sublinear and key, every key with more than
// one rendering, the most inconsistent first. A click on a place goes there; "Concordant View"
// opens the group's places in the concordant view, where they can be unified.
class TFrmConsistency : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmConsistency(TintLin &intLin, QWidget *parent = nullptr);

    // The loaded sublinears, TL_KJV chosen when it is there; call after the text changes.
    void refill();
    // Builds the report for the chosen row and key and shows it.
    void build();
    // The report as shown.
    const QList<ConsistencyGroup> &groups() const { return m_groups; }
    QTreeWidget *tree() const { return m_tree; }
    bool exportTo(const QString &path, bool html) const;
    // Turns a word position into the passage label the report shows.
    std::function<QString(qint32)> passageOf;

Q_SIGNALS:
    void goToPosition(qint32 position);
    void concordantViewRequested(const QList<qint32> &positions);

private:
    void itemActivated(QTreeWidgetItem *item);
    void openInConcordantView();
    void exportClicked(bool html);
    QString placeText(qint32 place) const;

    TintLin &m_intLin;
    QComboBox *m_row;
    QComboBox *m_key;
    QPushButton *m_build;
    QPushButton *m_concordant;
    QLabel *m_status;
    QTreeWidget *m_tree;
    QList<ConsistencyGroup> m_groups;
};

} // namespace zep
