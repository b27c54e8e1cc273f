#include "mainwin/interprogramlink.h"

#include "app/appcontext.h"
#include "app/incomingpassage.h"
#include "app/instanceserver.h"
#include "app/interprogram.h"
#include "app/translationslots.h"
#include "textdb/bookref.h"
#include "textdb/calcpos.h"
#include "textdb/intlin.h"

#include "navigation/ui/frmselpas.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

namespace zep {

namespace {

// The point whose top-level window a hand-back request returns to.
const QPoint kReturnWindowPoint(10, 10);
constexpr int kDropReasonShownMs = 10000;

} // namespace

InterProgramLink::InterProgramLink(AppContext &app, QWidget *mainWindow,
                                   TranslationSlots *translations, QObject *parent)
    : QObject(parent), m_app(app), m_window(mainWindow), m_translations(translations)
{
    QLocalServer *server = m_app.Instance ? m_app.Instance->server() : nullptr;
    const PeerAddresses addresses = m_app.Instance
                                        ? m_app.Instance->addresses()
                                        : PeerAddresses::forSettings(m_app.store().root());
    m_ip = new InterProgram(addresses, m_app.InstanceNo, server, this);
    m_ip->setStartingUpCheck([this] { return m_app.StartingUp; });
    m_ip->setPassageCheck([this](TPassageRef &p, QString &why) { return checkPassage(p, why); });

    connect(m_ip, &InterProgram::passageReceived, this, &InterProgramLink::onPassage);
    connect(m_ip, &InterProgram::typedPassageReceived, this, &InterProgramLink::onTypedPassage);
    connect(m_ip, &InterProgram::messageDropped, this, &InterProgramLink::showDropped);

    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive && !m_app.StartingUp)
                        m_ip->applicationActivated();
                });
    }
    if (m_window)
        m_window->installEventFilter(this);
}

InterProgramLink::~InterProgramLink()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void InterProgramLink::setPassageSelector(TFrmSelPas *selector)
{
    m_selector = selector;
}

bool InterProgramLink::checkPassage(TPassageRef &passage, QString &why) const
{
    QList<TCalcpos *> tables;
    if (m_app.IntLin)
        tables << &m_app.IntLin->Calcpos();
    if (m_translations)
        for (int slot = 1; slot <= m_translations->count(); ++slot)
            if (m_translations->isOpen(slot))
                tables << &m_translations->TrnCalcpos(slot);
    return checkIncomingPassage(passage, tables, m_app.BookRef.get(), why);
}

TPassageRef InterProgramLink::completed(const TPassageRef &p) const
{
    // The alias and number always come from the interlinear's own book table, whichever
    // table the passage was first resolved against.
    if (!m_app.IntLin)
        return p;
    TPassageRef out = p;
    const TCalcpos &books = m_app.IntLin->Calcpos();
    for (int b = 1; b <= books.bookCount(); ++b) {
        if (displayBookCode(books.book(b).Code) == displayBookCode(p.Bks)) {
            out.Bka = books.book(b).Abbr.left(TPassageRef::kBkaMax);
            out.Bnr = quint8(b);
            break;
        }
    }
    return out;
}

void InterProgramLink::sendPassage(const TPassageRef &interlinear, const TPassageRef &translations)
{
    m_ip->setSynchronize(m_app.Settings && m_app.Settings->Synchronize2ZEP);
    m_ip->passageDisplayed(completed(interlinear), translations);
}

void InterProgramLink::shutdown()
{
    m_ip->shutdown();
}

bool InterProgramLink::escape()
{
    if (m_window)
        forceToForeground(m_window->window());
    QCoreApplication::processEvents();
    if (!m_returnWindow.isSet())
        return false;
    const bool asked = m_returnWindow.activate();
    QCoreApplication::processEvents();
    return asked;
}

bool InterProgramLink::forceToForeground(QWidget *window)
{
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}

bool InterProgramLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange &&
        m_window->isMinimized() && !m_app.StartingUp)
        m_ip->applicationMinimized();
    return QObject::eventFilter(watched, event);
}

void InterProgramLink::onPassage(const TPassageRef &passage, bool comeToFront)
{
    Q_EMIT passageReceived(passage);
    if (comeToFront) {
        // The window in front before this program comes forward is the one to hand back to.
        m_returnWindow.captureAt(kReturnWindowPoint, m_window ? m_window->window() : nullptr);
        if (m_window)
            forceToForeground(m_window->window());
    }
}

void InterProgramLink::onTypedPassage(const QString &text)
{
    if (!m_selector) {
        m_ip->drop(QStringLiteral("'%1': no passage selector").arg(shownPayload(text)));
        return;
    }
    TFrmSelPas &sel = *m_selector;
    // As typed and entered, but a passage the selector refuses is counted here, not shown
    // in a box.
    sel.typeText(text);
    if (!sel.typedPassageSelected() || sel.verseList->count() == 0) {
        m_ip->drop(QStringLiteral("'%1' is not a valid passage.").arg(shownPayload(text)));
        return;
    }
    const int purpose = sel.selectorPurpose;
    sel.selectorPurpose = PurposeNavigate;
    const bool went = sel.Go();
    sel.selectorPurpose = purpose;
    if (!went)
        m_ip->drop(QStringLiteral("'%1' is not a valid passage.").arg(shownPayload(text)));
}

void InterProgramLink::showDropped(const QString &reason, int count)
{
    auto *main = qobject_cast<QMainWindow *>(m_window.data());
    if (!main)
        return;
    if (!m_droppedLabel) {
        m_droppedLabel = new QLabel(main);
        m_droppedLabel->setObjectName(QStringLiteral("lblDroppedMessages"));
        main->statusBar()->addPermanentWidget(m_droppedLabel);
    }
    m_droppedLabel->setText(QStringLiteral("Messages dropped: %1").arg(count));
    m_droppedLabel->setToolTip(reason);
    main->statusBar()->showMessage(QStringLiteral("Message dropped: ") + reason,
                                   kDropReasonShownMs);
}

} // namespace zep
