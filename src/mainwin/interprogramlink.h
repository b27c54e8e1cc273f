#pragma once

#include "textdb/passageref.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace zep {

class AppContext;
class InterProgram;

// The main window's side of the messages between programs: it reports received passages
// and sends the shown passage to the companion viewer and the copy started before this one.
// Created by the main window once the instance number is known; all on the GUI thread.
class InterProgramLink : public QObject
{
    Q_OBJECT
public:
    // `baseName` empty: the name the instance server uses ("zephalon-<user>").
    InterProgramLink(AppContext &app, QWidget *mainWindow, const QString &baseName = QString(),
                     QObject *parent = nullptr);
    ~InterProgramLink() override;

    InterProgram &messages() { return *m_ip; }

    // After every DisplayPassage: the interlinear passage goes to the viewer; with
    // "Synchronize second ZEP" on, the translations' passage goes to the previous copy.
    void sendPassage(const TPassageRef &interlinear, const TPassageRef &translations);
    void sendPassage(const TPassageRef &passage) { sendPassage(passage, passage); }
    // In the exit sequence: tells the viewer this program ends.
    void shutdown();
    // Esc in the main window: brings this program to the front and names the program that
    // last asked for a passage to be shown (empty if none).
    QString escape();

    // Restores, raises and activates `window`; true when it is the active window after.
    static bool forceToForeground(QWidget *window);

Q_SIGNALS:
    // Go to the passage (GoToPassage with refresh kind 3, display, update translations),
    // and let the translations window take it.
    void passageReceived(const zep::TPassageRef &passage);
    // Put the text into the passage selector's typing box and press Enter.
    void typedPassageReceived(const QString &text);
    // The clipboard's contents changed (nothing else needs to happen on it).
    void clipboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPassage(const TPassageRef &passage, bool comeToFront);

    AppContext &m_app;
    QPointer<QWidget> m_window;
    InterProgram *m_ip = nullptr;
};

} // namespace zep
