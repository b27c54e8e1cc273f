#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QMenu;

namespace zep {

class AppContext;
class TFrmZEPMain;
class TfrmTxtLinkE;
class TIntLinWin;
class TLinkCharFinder;
class TTxtLinkHover;
class TTxtLinkStore;

// Translation linking in the main window: Extra › "Translation Linking" opens the link editor,
// whose modes make the interlinear window show (and, in the edit mode, change) the links
// between the translation columns and the interlinear words. The links of every translation
// with a label-indexed text are offered; the ones the user saved come before those the data
// builder derived, and the main text names the link files, so a change of testament loads
// that testament's links.
class TranslationLinking : public QObject
{
    Q_OBJECT

public:
    TranslationLinking(TFrmZEPMain &main, AppContext &app);
    ~TranslationLinking() override;

    // Adds the command to `extra`; without an interlinear window and its columns it stays out.
    void addCommand(QMenu *extra);
    // Hooks the interlinear window once its translation columns exist (after the translations
    // are opened).
    void attach();
    // Opens the editor (the command).
    void openEditor();
    // Before a passage is shown: a change of main text loads that text's links.
    void followMainText();

    TTxtLinkStore *store() const { return m_store.get(); }
    TTxtLinkHover *hover() const { return m_hover.get(); }
    TfrmTxtLinkE *editor() const;
    QAction *command() const { return m_command; }

private:
    void configureStore();
    QList<int> columnSlots() const;
    void modesChanged(bool linkMode, bool editMode);

    TFrmZEPMain &m_main;
    AppContext &m_app;
    std::unique_ptr<TTxtLinkStore> m_store;
    std::unique_ptr<TTxtLinkHover> m_hover;
    std::unique_ptr<TLinkCharFinder> m_finder;
    QPointer<TfrmTxtLinkE> m_editor;
    QPointer<TIntLinWin> m_window;
    QAction *m_command = nullptr;
    bool m_attached = false;
};

} // namespace zep
