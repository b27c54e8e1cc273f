#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;
class QMenu;

namespace zep {

class AppContext;
class TCView;
class TFrmZEPMain;

// The concordant view in DPanel_CV: the view and its scroll area, its ties to the search
// windows and the parsing pop-up, the panel opening on a new collection, the cell menu's word
// actions, its options and its PNG export.
class ConcordantPanel : public QObject
{
    Q_OBJECT

public:
    ConcordantPanel(TFrmZEPMain &main, AppContext &app);
    ~ConcordantPanel() override;

    // Puts the view into `dock`, once the search windows exist (without them there is none).
    TCView *create(QDockWidget *dock);
    // Null when there is no view.
    TCView *view() const;

    // The view's requests to the other windows (once the Strong-note window exists).
    void connectCommands();
    // The panel shown and restored from minimized; with `places`, the view collects them.
    void open();
    void showPositions(const QList<qint32> &places);

    // The options from the preset once the word lists are loaded; back at exit.
    void applySettings();
    void saveSettings();

    // File › Export › "Concordant View as .PNG image" (not added without the view).
    QAction *addExportCommand(QMenu *exportMenu);
    // The grid as the PNG export writes it; null without the view.
    QImage image() const;
    void exportPng();

private:
    TFrmZEPMain &m_main;
    AppContext &m_app;
    QDockWidget *m_dock = nullptr;
    QPointer<TCView> m_view;
};

} // namespace zep
