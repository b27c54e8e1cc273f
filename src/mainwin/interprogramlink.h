#pragma once

#include "mainwin/returnwindow.h"
#include "textdb/passageref.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace zep {

class AppContext;
class InterProgram;
class TFrmSelPas;
class TranslationSlots;

// The main window's side of the messages between programs: it checks received passages
// against the open texts, hands them to the main window, types the typed ones into the
// passage selector, sends the shown passage to the companion viewer and the copy started
// before this one, and hands the screen back to the program that asked with Esc. Messages it
// cannot take are counted on the main window's status line, never shown in a box.
// Created by the main window once the instance number is known; all on the GUI thread.
class InterProgramLink : public QObject
{
    Q_OBJECT
public:
    // `translations` (may be null): their book tables are searched for a received passage's
    // book after the interlinear text's.
    InterProgramLink(AppContext &app, QWidget *mainWindow, TranslationSlots *translations,
                     QObject *parent = nullptr);
    ~InterProgramLink() override;

    InterProgram &messages() { return *m_ip; }
    // Where typed passages ("-v MAT 5:3") go, as if typed and entered there.
    void setPassageSelector(TFrmSelPas *selector);

    // After every DisplayPassage: the interlinear passage goes to the viewer; with
    // "Synchronize second ZEP" on, the translations' passage goes to the previous copy.
    void sendPassage(const TPassageRef &interlinear, const TPassageRef &translations);
    void sendPassage(const TPassageRef &passage) { sendPassage(passage, passage); }
    // In the exit sequence: tells the viewer this program ends.
    void shutdown();
    // Esc in the main window: brings this program to the front, then the window that was in
    // front when a program last asked for a passage with the hand-back kind. False when there
    // is none or the platform refused.
    bool escape();
    const ReturnWindow &returnWindow() const { return m_returnWindow; }

    // Restores, raises and activates `window`; true when it is the active window after.
    static bool forceToForeground(QWidget *window);

Q_SIGNALS:
    // Go to the passage (GoToPassage as a new passage, display, update translations),
    // and let the translations window take it.
    void passageReceived(const zep::TPassageRef &passage);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPassage(const TPassageRef &passage, bool comeToFront);
    void onTypedPassage(const QString &text);
    void showDropped(const QString &reason, int count);
    bool checkPassage(TPassageRef &passage, QString &why) const;
    TPassageRef completed(const TPassageRef &p) const;

    AppContext &m_app;
    QPointer<QWidget> m_window;
    TranslationSlots *m_translations = nullptr;
    InterProgram *m_ip = nullptr;
    QPointer<TFrmSelPas> m_selector;
    QPointer<QLabel> m_droppedLabel;
    ReturnWindow m_returnWindow;
};

} // namespace zep
