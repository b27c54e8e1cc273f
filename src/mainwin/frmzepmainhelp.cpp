// The Help menu, the about box, the database information window and F1 in every window.
#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "display/ui/intlinwin.h"
#include "help/ui/helpwindow.h"
#include "mainwin/assistant.h"
#include "mainwin/databaseinfo.h"
#include "mainwin/updatespage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaMethod>

namespace zep {

namespace {

// Forms that name their own page announce it with helpRequested; the others get the page of
// their class.
bool hasHelpSignal(const QObject *o)
{
    return o->metaObject()->indexOfSignal("helpRequested(QString)") >= 0;
}

class HelpKeys : public QObject
{
public:
    explicit HelpKeys(TFrmZEPMain *main) : QObject(main), m_main(main) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        if (event->type() == QEvent::Show && w->isWindow())
            wire(w);
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
            return false;
        for (QObject *o = w; o; o = o->parent()) {
            if (hasHelpSignal(o) && o != m_main)
                return false; // the form says which page
            const QString page = helpPageOf(o);
            if (!page.isEmpty()) {
                showHelpPage(w, page);
                return true;
            }
        }
        return false;
    }

    // Connects a window's own help announcement, once.
    void wire(QWidget *window)
    {
        if (!hasHelpSignal(window) || window->property("zepHelpWired").toBool())
            return;
        window->setProperty("zepHelpWired", true);
        connect(window, SIGNAL(helpRequested(QString)), m_main, SLOT(showHelp(QString)));
    }

private:
    TFrmZEPMain *m_main;
};

} // namespace

void TFrmZEPMain::showHelp(const QString &page)
{
    auto *from = qobject_cast<QWidget *>(sender());
    showHelpPage(from ? from : this, page);
}

void TFrmZEPMain::createHelpCommands(QMenuBar *bar)
{
    setHelpProgramDir(m_app.dirs().programDir);
    auto *keys = new HelpKeys(this);
    qApp->installEventFilter(keys);
    // Forms made before the filter are wired now; later ones when they are first shown.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->isWindow())
            keys->wire(w);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    act_HelpContents = makeAction("act_HelpContents", QStringLiteral("Contents"), help);
    connect(act_HelpContents, &QAction::triggered, this,
            [this] { showHelpPage(this, QStringLiteral("index.html")); });
    act_DataBaseInfo = makeAction("act_DataBaseInfo", QStringLiteral("Database info"), help);
    connect(act_DataBaseInfo, &QAction::triggered, this, [this] {
        if (!m_dbInfo) {
            m_dbInfo = new TFrmDataBaseInfo(m_app, this);
            m_owned.append(m_dbInfo);
        }
        m_dbInfo->refresh();
        m_dbInfo->show();
        m_dbInfo->raise();
    });
    act_ShowAssistant = makeAction("act_ShowAssistant", QStringLiteral("Assistant"), help, true);
    connect(act_ShowAssistant, &QAction::toggled, this, &TFrmZEPMain::showAssistant);
    const QString updates = m_app.Settings ? m_app.Settings->UpdatesURL : QString();
    act_Updates = makeAction("act_Updates", updatesCaption(updates), help);
    connect(act_Updates, &QAction::triggered, this, [this] {
        if (m_app.Settings)
            openUpdatesPage(m_app.Settings->UpdatesURL, m_app.messages());
    });
    help->addSeparator();
    act_ShowAbout = makeAction("act_ShowAbout", QStringLiteral("About"), help);
    connect(act_ShowAbout, &QAction::triggered, this, [this] {
        QMessageBox box(this);
        box.setObjectName(QStringLiteral("AboutBox"));
        box.setWindowTitle(QStringLiteral("About Zephalon"));
        box.setTextFormat(Qt::RichText);
        box.setText(aboutText(m_app));
        box.setIcon(QMessageBox::Information);
        box.exec();
    });
}

void TFrmZEPMain::showAssistant(bool on)
{
    if (!m_assistant) {
        if (!on)
            return;
        m_assistant = new AssistantWindow(m_app, this);
        m_owned.append(m_assistant);
        connect(m_assistant, &AssistantWindow::closed, this,
                [this] { act_ShowAssistant->setChecked(false); });
        if (m_intLinWin) {
            auto follow = [this](const TCurrentWord &w) {
                if (m_assistant->isVisible())
                    m_assistant->showWord(w.position, w.slot);
            };
            connect(m_intLinWin, &TIntLinWin::wordHovered, m_assistant, follow);
            connect(m_intLinWin, &TIntLinWin::wordCursorMoved, m_assistant, follow);
        }
        m_assistant->move(geometry().topRight() - QPoint(m_assistant->width() + 40, -80));
    }
    m_assistant->setVisible(on);
    if (on)
        m_assistant->raise();
}

} // namespace zep
