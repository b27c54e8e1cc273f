#include "interlinearscenario.h"
#include "scenariosession.h"

#include "app/settings.h"
#include "help/ui/helpwindow.h"
#include "mainwin/assistant.h"

#include <QDesktopServices>
#include <QTextBrowser>

using namespace zep;
using namespace zep::test;

// Receives what the program hands to the desktop's URL handler.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// The Help menu's assistant and updates page, from the main window.
class TstInterlinearAssistant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assistantExplainsTheWordPointedAtAndUnderTheCursor();
    void updatesOpensOnlyAWebAddress();
};

void TstInterlinearAssistant::assistantExplainsTheWordPointedAtAndUnderTheCursor()
{
    ScenarioSession s;
    QVERIFY(s.ok());
    QAction *toggle = s.action(QStringLiteral("act_ShowAssistant"));
    QVERIFY(toggle && toggle->isCheckable());
    QCOMPARE(toggle->text(), QStringLiteral("Assistant"));
    toggle->trigger();
    auto *assistant = s.main().findChild<AssistantWindow *>(QStringLiteral("FrmAssistant"));
    QVERIFY(assistant && assistant->isVisible());

    // The mouse on a Greek word: its lines, its parsing in words and its Strong gloss.
    s.action(QStringLiteral("miLM_INT"))->trigger();
    s.main().GoToPassage(passage("JHN", 1, 1), PassageRefresh::NewPassage, true, true);
    TIntLinWin &win = *s.main().intLinWin();
    const QPoint at = wordPoint(win, 0, 0);
    QVERIFY(at.x() >= 0);
    hover(win.paintArea(), at);
    QString text = assistant->text()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("JHN 1:1.1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Ἐν")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Preposition")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("G1722")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the English words the King James Version")),
             qPrintable(text));

    // The main text as the interlinear draws it, with its final sigma.
    const QPoint word = wordPoint(win, 0, 4);
    QVERIFY(word.x() >= 0);
    hover(win.paintArea(), word);
    text = assistant->text()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("JHN 1:1.5")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("λογος")), qPrintable(text));

    // The word cursor on a Hebrew word: the assistant follows the keys.
    s.main().GoToPassage(passage("GEN", 1, 1), PassageRefresh::NewPassage, true, true);
    auto *keyBar = win.findChild<QWidget *>(QStringLiteral("KeyScrollBar"));
    QTest::keyClick(keyBar, Qt::Key_Slash);
    QTest::keyClick(keyBar, Qt::Key_Left); // right to left: the second word
    text = assistant->text()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("GEN 1:1.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("H")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("qal")) || text.contains(QStringLiteral("noun")),
             qPrintable(text));
    QTest::keyClick(keyBar, Qt::Key_Slash);

    // F1 in the window opens its page; closing it unchecks the command.
    QTest::keyClick(assistant, Qt::Key_F1);
    QVERIFY(helpWindow());
    QCOMPARE(helpWindow()->currentPage(), QStringLiteral("Assistant.html"));
    assistant->close();
    QVERIFY(!toggle->isChecked());
    toggle->trigger();
    QVERIFY(assistant->isVisible());
    toggle->trigger();
    QVERIFY(!assistant->isVisible());
}

void TstInterlinearAssistant::updatesOpensOnlyAWebAddress()
{
    UrlCatcher catcher;
    for (const char *scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    ScenarioSession s;
    QVERIFY(s.ok());
    QAction *updates = s.action(QStringLiteral("act_Updates"));
    QVERIFY(updates);
    QCOMPARE(updates->text(), QStringLiteral("ZEP updates - zephalon.org/updates"));
    updates->trigger();
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://zephalon.org/updates"))});

    // The address is a setting: anything but a web address is refused with a message.
    struct Case
    {
        const char *setting;
        bool opens;
    };
    const Case cases[] = {
        {"file:///bin/sh", false},
        {"ftp://example.org/x", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"http://example.org/news", true},
    };
    for (const Case &c : cases) {
        catcher.opened.clear();
        s.messages.clear();
        s.app->Settings->UpdatesURL = QString::fromLatin1(c.setting);
        updates->trigger();
        QCOMPARE(catcher.opened.size(), c.opens ? 1 : 0);
        QCOMPARE(s.messages.messages.size(), c.opens ? 0 : 1);
    }
    // The setting is kept over a restart and names the command.
    s.restart();
    QVERIFY(s.ok());
    QCOMPARE(s.action(QStringLiteral("act_Updates"))->text(),
             QStringLiteral("ZEP updates - example.org/news"));
    for (const char *scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

QTEST_MAIN(TstInterlinearAssistant)
#include "tst_interlinear_assistant.moc"
