#include "scenariosession.h"

#include "core/atomicfile.h"
#include "textdb/editcommit.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "tools/ui/frmedit.h"
#include "tools/ui/redit.h"

#include <QLineEdit>
#include <QPushButton>

using namespace zep;
using namespace zep::test;

// An edit of a rendering whose save is cut off between the renames of the word list and its
// selector file (as a kill there would); the next start says it rolled back and shows the
// rendering of before, with word list and selector file of one edit.
class TstDataSafetyInterruptedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startAfterAnInterruptedSaveRollsBack();
};

namespace {

QByteArray contents(const QString &path)
{
    QByteArray data;
    readWholeFile(path, data);
    return data;
}

int slotOf(const TintLin &lin, const QString &fileName)
{
    for (int i = 1; i < lin.Wl.count; ++i)
        if (lin.Wl.slot(i).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void TstDataSafetyInterruptedSave::startAfterAnInterruptedSaveRollsBack()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    TintLin &lin = *s.app->IntLin;
    const QString name = QStringLiteral("TL_KJV.wl");
    const int slot = slotOf(lin, name);
    QVERIFY(slot > 0);
    qint32 place = 0;
    while (place < lin.Gs.size() && !isWordCode(lin.Gs.at(place)))
        ++place;
    const QByteArray before = lin.CellText(slot, place);
    const QString wl = lin.DataDir + name;
    const QString wlx = lin.DataDir + selectorFileName(name);
    const QByteArray oldWl = contents(wl);
    const QByteArray oldWlx = contents(wlx);

    // A click on the rendering opens the edit form; the user types a new rendering and OK.
    QVERIFY(s.main().openEditForm(slot, place, -1));
    TfrmEdit *form = s.main().editForm();
    QVERIFY(form && form->isVisible());
    QTest::keyClicks(form->editor()->sourceBox(), QStringLiteral("utterance"));
    EditCommit::stageHook() = [](EditCommit::Stage stage, int index) {
        return !(stage == EditCommit::Stage::Renamed && index == 0);
    };
    form->okButton()->click();
    EditCommit::stageHook() = {};
    QVERIFY(contents(wl) != oldWl); // the new word list is in place, the selectors are not

    s.messages.messages.clear();
    s.restart();
    QVERIFY(s.ok());
    QVERIFY2(s.messages.texts().contains(
                 QStringLiteral("The last save of TL_KJV.wl was interrupted. TL_KJV.wl and "
                                "TL_KJV.wlx were rolled back to the last complete edit.")),
             qPrintable(s.messages.texts().join(QLatin1Char('\n'))));
    TintLin &again = *s.app->IntLin;
    QCOMPARE(again.CellText(slotOf(again, name), place), before);
    QCOMPARE(contents(wl), oldWl);
    QCOMPARE(contents(wlx), oldWlx);

    // A start after a clean one says nothing more.
    s.messages.messages.clear();
    s.restart();
    QVERIFY(s.ok());
    QVERIFY(!s.messages.texts().join(QLatin1Char('\n')).contains(QStringLiteral("interrupted")));
}

QTEST_MAIN(TstDataSafetyInterruptedSave)
#include "tst_datasafety_interruptedsave.moc"
