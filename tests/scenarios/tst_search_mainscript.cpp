#include "searchscenario.h"

#include "search/ui/frmsearchtext.h"

#include <QDirIterator>
#include <QFile>
#include <QScreen>

using namespace zep;
using namespace zep::test;

// The main text in the search windows as the interlinear shows it: with its final sigma in the
// word-list match form, and typed in Latin letters when the preset shows it transliterated.
class TstSearchMainScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchFormShowsTheMainTextAsDrawn();
    void transliteratedMainTextIsFound();
};

namespace {

TFrmSearchText *advancedSearch(SearchScenario &u, const QString &mainWord)
{
    u.openInterlinear();
    if (!u.typeInCell(0, 1, mainWord, false))
        return nullptr;
    auto *adv = u.form()->findChild<QPushButton *>(QStringLiteral("btnAdvSearch"));
    if (!adv)
        return nullptr;
    adv->click(); // as its key Alt+A does: the editor keeps the focus
    return u.s.main().findChild<TFrmSearchText *>(QStringLiteral("FrmSearchText"));
}

} // namespace

void TstSearchMainScript::matchFormShowsTheMainTextAsDrawn()
{
    ScenarioSession s;
    QVERIFY2(s.ok(), qPrintable(s.messages.texts().join(u'\n')));
    SearchScenario u{s};
    TFrmSearchText *match = advancedSearch(u, QStringLiteral("λογος"));
    QVERIFY(match);
    QTRY_VERIFY(match->isVisible());
    // The shipped preset draws the main text with its final sigma; so does the form.
    QTRY_COMPARE(match->tabs()->tabText(0), QStringLiteral("[1] λογος"));
    QTableWidget *g = match->grid(1);
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(g->item(0, 0)->text(), QStringLiteral("λογος"));
    QTRY_COMPARE(match->countText(1, 1).trimmed(), QStringLiteral("68"));

    // The form opens at the right edge of the screen; its buttons are on it.
    const QRect screen = match->screen()->availableGeometry();
    for (QWidget *w : {static_cast<QWidget *>(match->searchButton()),
                       static_cast<QWidget *>(match->cviewButton())}) {
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        QVERIFY2(screen.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4 beyond %5x%6")
                                                    .arg(r.x())
                                                    .arg(r.y())
                                                    .arg(r.width())
                                                    .arg(r.height())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    }
    match->searchButton()->click();
    QTRY_COMPARE(u.status(), QStringLiteral("68 found in 65 verses"));
}

void TstSearchMainScript::transliteratedMainTextIsFound()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    SearchScenario u{s};
    u.openInterlinear();
    QVERIFY(u.typeInCell(0, 1, QStringLiteral("θεος")));
    QTRY_VERIFY(u.status().endsWith(QStringLiteral(" verses")));
    const QString greek = u.status();
    QVERIFY2(!greek.startsWith(u'0'), qPrintable(greek));

    // A preset that shows the main text transliterated.
    s.stop();
    QDirIterator presets(s.configDir, {QStringLiteral("default.pre")}, QDir::Files,
                         QDirIterator::Subdirectories);
    QVERIFY(presets.hasNext());
    QFile f(presets.next());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    QVERIFY(text.contains("Translit=0"));
    text.replace("Translit=0", "Translit=1");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size());
    f.close();
    s.start();
    QVERIFY(s.ok());

    SearchScenario again{s};
    TFrmSearchText *match = advancedSearch(again, QStringLiteral("theos"));
    QVERIFY(match);
    QTRY_VERIFY(match->isVisible());
    QTRY_COMPARE(match->grid(1)->rowCount(), 1);
    QCOMPARE(match->grid(1)->item(0, 0)->text(), QStringLiteral("theos"));
    match->searchButton()->click();
    QTRY_COMPARE(again.status(), greek);
}

QTEST_MAIN(TstSearchMainScript)
#include "tst_search_mainscript.moc"
