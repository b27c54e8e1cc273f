#include "scenariosession.h"

#include "core/version.h"
#include "help/ui/helpwindow.h"

#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBrowser>

using namespace zep;
using namespace zep::test;

// The help a user reaches from the main window: the Help menu, F1 in every window, the about
// box and the database information.
class TstInterlinearHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPageAndLinkExists();
    void helpMenuAndF1OpenTheirPages();
    void f1InEveryWindowOpensItsPage();
    void aboutAndDatabaseInfoTellTheVersionAndTheData();
};

void TstInterlinearHelp::everyPageAndLinkExists()
{
    const QString dir = findHelpDirectory(QString());
    QVERIFY(!dir.isEmpty());
    const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)[^\"]*\""));
    QStringList pages = knownHelpPages();
    pages << QStringLiteral("terms.html");
    for (const QString &page : std::as_const(pages)) {
        QFile f(QDir(dir).filePath(page));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(page));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const QString link = it.next().captured(1);
            const QString target = QFileInfo(f.fileName()).dir().filePath(link);
            QVERIFY2(QFileInfo::exists(target), qPrintable(page + QStringLiteral(" -> ") + link));
        }
    }
    // The terms page explains the names a user meets on screen.
    QFile terms(QDir(dir).filePath(QStringLiteral("terms.html")));
    QVERIFY(terms.open(QIODevice::ReadOnly));
    const QString t = QString::fromUtf8(terms.readAll());
    for (const char *word : {"L1", "L2", "Int", "CV", "SR", ">S<", ">R<", "TL_KJV", "P_WHM",
                             "WordCell #", "N-NSF", "V-IAI-3S"})
        QVERIFY2(t.contains(QLatin1String(word)), word);
}

void TstInterlinearHelp::helpMenuAndF1OpenTheirPages()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QAction *contents = s.action(QStringLiteral("act_HelpContents"));
    QVERIFY(contents);
    contents->trigger();
    THelpWindow *help = helpWindow();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
    QCOMPARE(help->browser()->documentTitle(), QStringLiteral("Contents"));

    // F1 with the focus in the interlinear's key bar: the interlinear window's page.
    auto *keyBar = s.main().findChild<QWidget *>(QStringLiteral("KeyScrollBar"));
    QVERIFY(keyBar);
    QTest::keyClick(keyBar, Qt::Key_F1);
    QCOMPARE(help->currentPage(), QStringLiteral("interlinear.html"));
    QTest::keyClick(&s.main(), Qt::Key_F1);
    QCOMPARE(help->currentPage(), QStringLiteral("main.html"));
    // A link of the page is followed inside the window, as a click resolves it.
    help->browser()->setSource(
        help->browser()->source().resolved(QUrl(QStringLiteral("terms.html"))));
    QCOMPARE(help->currentPage(), QStringLiteral("terms.html"));
}

void TstInterlinearHelp::f1InEveryWindowOpensItsPage()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    // Open what the menus and keys open, so that every window exists.
    for (const char *name : {"act_SettingsTexts", "act_ShowAllCellView", "act_DataBaseInfo"})
        if (QAction *a = s.action(QLatin1String(name)))
            a->trigger();
    auto *keyBar = s.main().findChild<QWidget *>(QStringLiteral("KeyScrollBar"));
    for (int key : {Qt::Key_F3, Qt::Key_F7, Qt::Key_F8})
        QTest::keyClick(keyBar, Qt::Key(key));
    int windows = 0;
    const QList<QWidget *> all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        const bool ownPage = w->metaObject()->indexOfSignal("helpRequested(QString)") >= 0;
        const QString page = helpPageOf(w);
        if (page.isEmpty() && !ownPage)
            continue;
        if (!w->isVisible())
            continue;
        if (THelpWindow *h = helpWindow())
            h->browser()->clear();
        QTest::keyClick(w, Qt::Key_F1);
        THelpWindow *help = helpWindow();
        QVERIFY2(help, w->metaObject()->className());
        const QString shown = help->currentPage();
        QVERIFY2(!shown.isEmpty() &&
                     !help->findChild<QLabel *>(QStringLiteral("lblHelpMissing"))->isVisible(),
                 w->metaObject()->className());
        if (!ownPage)
            QCOMPARE(shown, page);
        ++windows;
    }
    // The main window, the settings dialog, the cell view, the database info, the search
    // form, the memo and the Strong note at least.
    QVERIFY2(windows >= 6, qPrintable(QString::number(windows)));
}

void TstInterlinearHelp::aboutAndDatabaseInfoTellTheVersionAndTheData()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QString aboutText;
    QTimer::singleShot(0, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                aboutText = box->text();
                box->accept();
            }
    });
    s.action(QStringLiteral("act_ShowAbout"))->trigger();
    QVERIFY(aboutText.contains(versionString()));
    QVERIFY(aboutText.contains(QStringLiteral("Zephalon")));
    QVERIFY(aboutText.contains(QStringLiteral("MorphGNT"))); // the notice of the data

    s.action(QStringLiteral("act_DataBaseInfo"))->trigger();
    auto *info = s.main().findChild<QWidget *>(QStringLiteral("FrmDataBaseInfo"));
    QVERIFY(info && info->isVisible());
    const QString text = info->findChild<QTextBrowser *>()->toPlainText();
    for (const char *word : {"SBLGNT", "WLC", "TL_KJV", "Lemma", "KJV", "WEB"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
}

QTEST_MAIN(TstInterlinearHelp)
#include "tst_interlinear_help.moc"
