#include "mainwin/guistartup.h"

#include "app/appcontext.h"
#include "app/editinfo.h"
#include "core/messages.h"
#include "core/startuptimeline.h"
#include "display/fontsubstitutions.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/frmzepsplash.h"
#include "textdb/intlin.h"

#include "search/search.h"
#include "search/ui/searchwindows.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <functional>

namespace zep {

namespace {

// Runs `work` once `window` has finished its first paint, so the first screen does not wait
// for what it does not show. Work the user asks for sooner opens what it needs itself.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> work)
        : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_posted) {
            m_posted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
    bool m_posted = false;
};

} // namespace

GuiStartupHooks::GuiStartupHooks()
{
    installFontSubstitutions();
}

GuiStartupHooks::~GuiStartupHooks()
{
    if (m_marksCheck)
        m_marksCheck->wait();
}

QRect GuiStartupHooks::desktop() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : StartupHooks::desktop();
}

QRect GuiStartupHooks::workArea() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : StartupHooks::workArea();
}

void GuiStartupHooks::setTitle(const QString &t)
{
    m_title = t;
    if (m_splash)
        m_splash->setWindowTitle(t);
}

void GuiStartupHooks::processEvents()
{
    QCoreApplication::processEvents();
}

void GuiStartupHooks::showSplash()
{
    if (!m_splash)
        m_splash = std::make_unique<TFrmZEPsplash>();
    m_splash->setWindowOpacity(0.0);
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        QRect r = m_splash->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        m_splash->move(r.topLeft());
    }
    m_splash->show();
    m_splash->repaint();
    m_splash->setWindowOpacity(1.0);
    QCoreApplication::processEvents();
    // Started once the splash has drawn, when the fonts are set up.
    if (!m_marksCheck) {
        m_marksCheck.reset(QThread::create([this] { m_marksNotComposed = marksNotComposed(); }));
        m_marksCheck->start();
    }
}

void GuiStartupHooks::setProgress(int value)
{
    if (m_splash)
        m_splash->setProgress(value);
}

void GuiStartupHooks::setSplashLabel(const QString &text)
{
    if (!m_splash)
        return;
    m_splash->setLabel(text);
    m_splash->paintChanges();
}

void GuiStartupHooks::addSplashInfo(const QString &line)
{
    if (m_splash)
        m_splash->addInfo(line);
}

void GuiStartupHooks::stepDone(const QString &name)
{
    StartupTimeline::mark(name);
}

void GuiStartupHooks::createMainForm(AppContext &app)
{
    m_main = std::make_unique<TFrmZEPMain>(app);
    m_main->setExitHandler([this, &app] { return closeDown(app, *this); });
}

void GuiStartupHooks::createPassageSelection(AppContext &)
{
    if (m_main)
        m_main->initTranslations([this](const QString &text) { setSplashLabel(text); });
}

void GuiStartupHooks::initMenus(AppContext &)
{
    if (!m_main)
        return;
    m_main->initMenus();
    // No command may run on half-created state until start-up ends.
    m_main->setEnabled(false);
}

void GuiStartupHooks::readBookmarks(AppContext &app)
{
    if (m_marksCheck)
        m_marksCheck->wait();
    app.MissingScriptSupport = m_marksCheck ? m_marksNotComposed : marksNotComposed();
}

void GuiStartupHooks::showMainWindow(AppContext &, bool firstStart)
{
    if (m_main)
        m_main->showAtStart(firstStart);
}

void GuiStartupHooks::createLateForms(AppContext &)
{
    if (m_splash)
        m_splash->startFadeOut();
}

void GuiStartupHooks::finalSteps(AppContext &)
{
    if (m_main)
        m_main->finishStartup();
    // The text is loaded: its search indexes are built and the search's translations opened
    // while the user looks at it.
    if (m_main && m_main->searchWindows()) {
        SearchWindows *search = m_main->searchWindows();
        new AfterFirstPaint(m_main.get(), [search] {
            search->engine().PrepareIndexes();
            search->openPendingTranslations();
        });
    }
}

void GuiStartupHooks::offerBackup(AppContext &)
{
    if (m_main)
        m_main->offerBackupAtExit();
}

void GuiStartupHooks::showLanguageMessage(AppContext &app)
{
    app.messages().information(
        QStringLiteral("Hebrew vowel points and accents are not composed with their letters on "
                       "this system. Install a Hebrew font with mark positioning (for example "
                       "SIL Ezra or Noto Serif Hebrew) to read pointed Hebrew correctly."));
    app.access().setSkipLngMsg(1);
}

void GuiStartupHooks::releaseViews(AppContext &)
{
    if (m_main)
        m_main->releaseViews();
}

void GuiStartupHooks::gatherWindowState(AppContext &)
{
    if (m_main)
        m_main->gatherWindowState();
}

bool GuiStartupHooks::marksNotComposed()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    const QFontMetricsF fm(font);
    const QString pointed =
        QString::fromUtf16(u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA");
    const QString letters = QString::fromUtf16(u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA");
    return fm.horizontalAdvance(pointed) - fm.horizontalAdvance(letters) > 3.0;
}

} // namespace zep
