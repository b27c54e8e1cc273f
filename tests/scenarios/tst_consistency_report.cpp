#include "scenariosession.h"

#include "concordant/consistency.h"
#include "concordant/ui/cview.h"
#include "concordant/ui/frmconsistency.h"
#include "textdb/intlin.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace zep;
using namespace zep::test;

// A translator checks how consistently the English line renders one Greek word: Extra ›
// Rendering Consistency, a report by Strong's number, a click on a place, the group in the
// concordant view, and the report exported.
class TstConsistencyReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportFromTheExtraMenu();
};

void TstConsistencyReport::reportFromTheExtraMenu()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QAction *open = s.action(QStringLiteral("act_Consistency"));
    QVERIFY(open);
    open->trigger();
    auto *form = s.main().findChild<TFrmConsistency *>(QStringLiteral("frmConsistency"));
    QVERIFY(form);
    QVERIFY(form->isVisible());

    auto *row = form->findChild<QComboBox *>(QStringLiteral("consistencyRow"));
    auto *key = form->findChild<QComboBox *>(QStringLiteral("consistencyKey"));
    QCOMPARE(row->currentText(), s.app->IntLin->Wl.slot(s.app->IntLin->Special.TL_KJV).caption());
    key->setCurrentIndex(key->findText(QStringLiteral("Strong's number")));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("consistencyBuild")),
                      Qt::LeftButton);

    const QList<ConsistencyGroup> &groups = form->groups();
    QVERIFY(groups.size() > 100);
    QVERIFY(form->findChild<QLabel *>(QStringLiteral("consistencyStatus"))
                ->text()
                .startsWith(QString::number(groups.size()) + QStringLiteral(" keys with more")));
    // Most inconsistent first, every group with at least two renderings whose counts add up.
    for (int i = 0; i < groups.size(); ++i) {
        const ConsistencyGroup &g = groups[i];
        QVERIFY(g.renderings.size() >= 2);
        qint32 sum = 0;
        for (const ConsistencyRendering &r : g.renderings)
            sum += r.count;
        QCOMPARE(sum, g.total);
        if (i > 0)
            QVERIFY(groups[i - 1].renderings.size() >= g.renderings.size());
    }
    // λόγος (G3056): rendered "word" among others, the most frequent first.
    const auto logos = std::find_if(groups.begin(), groups.end(), [](const ConsistencyGroup &g) {
        return g.key == QLatin1String("G3056");
    });
    QVERIFY(logos != groups.end());
    QVERIFY(
        std::any_of(logos->renderings.begin(), logos->renderings.end(),
                    [](const ConsistencyRendering &r) { return r.text == QLatin1String("word"); }));
    QVERIFY(logos->renderings.first().count >= logos->renderings.last().count);
    QCOMPARE(logos->places().size(), logos->total);

    // A click on a place moves the main window there.
    QTreeWidget *tree = form->tree();
    QTreeWidgetItem *top = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QLatin1String("G3056"))
            top = tree->topLevelItem(i);
    QVERIFY(top);
    tree->expandItem(top);
    QTreeWidgetItem *rendering = top->child(1);
    tree->expandItem(rendering);
    QTreeWidgetItem *place = rendering->child(0);
    tree->scrollToItem(place);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(place).center());
    QCOMPARE(s.passageLabel().section(QLatin1String("  "), 1), place->text(0));

    // The group opens in the concordant view with all its places.
    tree->setCurrentItem(top);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("consistencyConcordant")),
                      Qt::LeftButton);
    auto *cvDock = s.main().findChild<QDockWidget *>(QStringLiteral("DPanel_CV"));
    QVERIFY(cvDock->isVisible());
    QCOMPARE(s.main().concordantView()->data().hits(), logos->total);

    // Exports.
    const QString csv = s.tmp.filePath(QStringLiteral("report.csv"));
    const QString html = s.tmp.filePath(QStringLiteral("report.html"));
    QVERIFY(form->exportTo(csv, false));
    QVERIFY(form->exportTo(html, true));
    QFile c(csv), h(html);
    QVERIFY(c.open(QIODevice::ReadOnly) && h.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(c.readAll());
    QVERIFY(csvText.startsWith(
        QStringLiteral("key,renderings,share of largest,rendering,count,places\n")));
    QVERIFY(csvText.contains(QStringLiteral("\nG3056,")));
    QVERIFY(QString::fromUtf8(h.readAll()).contains(QStringLiteral("<td rowspan=")));
}

QTEST_MAIN(TstConsistencyReport)
#include "tst_consistency_report.moc"
