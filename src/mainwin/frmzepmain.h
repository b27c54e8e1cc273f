#pragma once

#include "app/lineoptions.h"
#include "mainwin/panellayouts.h"
#include "mainwin/wordactions.h"
#include "textdb/passageref.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

class QActionGroup;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStackedWidget;
class QToolButton;
class QToolBar;

namespace zep {

class AppContext;
class TCalcpos;
class TIntLinWin;
class TRenderTxt;
class TTxtDrw;
class TTrnNoteWin;
class TranslationSlots;
class InterProgramLink;
class NotesSlots;
class TIntLinColumns;
class SearchWindows;
class TCView;
class TFrmSelPas;
class TFrmSNote;
class TfrmRichEdit;
class TFrmSwordModules;
class TfrmEdit;
class SublinearEditor;
class TPrint1;
class TFrmPrint;
class TFrmInfo2;
class TfrmCellView;
class AssistantWindow;
class TFrmSubList;
class TFrmDataBaseInfo;
class TFrmCountRange;
class TfrmLogView;
class TFrmCorrectionEdit;
class TFrmConsistency;
class TfrmSettings;
class TFrmExImport;
class TfrmBackup;
class TPassageHistory;
class TestamentBooks;
class VerseNotesCommands;
class UserWorkCommands;
class TranslationLinking;
class TranslationsPanel;
class ConcordantPanel;
class StrongNotesWindow;
struct TrnSource;

// How GoToPassage and DisplayPassage redraw the interlinear window for the passage.
enum class PassageRefresh {
    Plain,      // the window's ordinary redraw (printing lays out pages itself)
    Relayout,   // the same place laid out again (a preset, a layout or a list click)
    NewPassage, // a passage picked anew: the window is redrawn from its first line
};

// The main window: the four dock panels, the menus and tool bar, the current passage, the
// zoom, the presets, the word-click actions and the keyboard dispatcher.
class TFrmZEPMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kVariantCommands = 5;
    static constexpr int kSublinearCommands = 20;

    explicit TFrmZEPMain(AppContext &app, QWidget *parent = nullptr);
    ~TFrmZEPMain() override;

    // Runs the exit sequence; true when it ran (then the window may close).
    void setExitHandler(std::function<bool()> handler) { m_exitHandler = std::move(handler); }

    // --- Navigation ---
    // Makes `passage` current and shows it as `refresh` says. With `display` false the
    // passage is only stored.
    void GoToPassage(const TPassageRef &passage, PassageRefresh refresh, bool display,
                     bool updateTranslations);
    void DisplayPassage(PassageRefresh refresh, bool refreshSearchResults, bool updateTranslations);
    // The preset GoToPassage loads for `passage` (empty: none): with "Auto Preset Change" on,
    // the preset of the book's testament when it is not the current one; whatever the option,
    // a preset whose text has the book when the loaded text lacks it.
    QString presetForPassage(const TPassageRef &passage) const;
    const TPassageRef &currentPassage() const { return m_current; }
    const TPassageRef &interlinearPassage() const { return m_intPassage; }
    const TPassageRef &translationsPassage() const;
    qint32 currentPosition() const { return m_currentPosition; }
    bool noInterlinearShown() const;
    // The interlinear window in DPanel_Int (null in a build without it).
    TIntLinWin *intLinWin() const { return m_intLinWin; }
    // The translations window in DPanel_TN (null in a build without it) and its slots.
    TTrnNoteWin *trnNoteWin() const;
    TranslationSlots &translationSlots() { return *m_trnSlots; }
    // The interlinear window's translation columns (null without them).
    TIntLinColumns *intLinColumns() const { return m_intColumns.get(); }
    NotesSlots *notesSlots() const;
    // The interlinear window's layout engine (null without the window).
    TTxtDrw *layoutEngine() const { return m_txtDrw.get(); }
    // Extra › "Translation Linking" and the link modes (null in a build without them).
    TranslationLinking *translationLinking() const { return m_linking; }
    // Verse notes through the panel and the memo (null in a build without them).
    VerseNotesCommands *verseNotes() const { return m_verseNotes; }
    // Opens the translations found at start-up; `label` gets the splash texts.
    void initTranslations(const std::function<void(const QString &)> &label);
    // Closes the translations' streams (exit).
    void releaseTranslations();
    // Exit: the views give their state to the settings before the preset is written.
    void releaseViews();
    // Opens the translations of the program directory again (after one was added or removed);
    // the panel keeps its columns by name.
    void reloadTranslations();
    // Moves by verses or chapters from the current position (scroll bar, keys).
    void moveVerses(int delta);
    void moveChapters(int delta);
    void goToPosition(qint32 position);
    QTimer &TimerAddHistory() { return m_historyTimer; }
    bool historyRecording = true;

    // --- Word clicks ---
    TWordActionTable &wordActions() { return m_actions; }
    quint8 clickContext = ClickMainText;
    TPassageRef SelectorPassage; // what the passage selector chose
    // True when the action ran.
    bool RunWordAction();

    // --- Zoom, presets, options ---
    void SetZoom(int level);
    int zoomLevel() const;
    void ApplyPreset(const QString &name, bool updateTranslations);
    bool presetLoading() const { return m_presetGuard; }
    void rebuildPresetMenu();
    // Check states from the active line options; the variant and sublinear commands from the
    // interlinear text.
    void initMenus();
    void rebuildSublinearCommands();
    // Before a preset is applied: the forms that show words of the present texts go.
    void HideDependentToolWindows();

    // Flips variant text `index` among `count` texts; when none is left on, the first is
    // switched on, or the second when there are exactly two and the first was flipped.
    static std::array<bool, 5> toggledVariants(std::array<bool, 5> states, int count, int index);
    // "GEN1_1.png"; Luke's code "LUC" is written "LUK".
    static QString pngFileName(const TPassageRef &passage);
    // The interlinear page as the PNG export writes it; null without an interlinear window.
    QImage interlinearImage() const;
    // The concordant view's grid as its PNG export writes it; null without the view.
    QImage concordantImage() const;

    // --- Keys and wheel ---
    // Returns the key, 0 when it was consumed.
    int KeyDispatch(QObject *sender, int key, Qt::KeyboardModifiers shift, bool keyDown);
    // Scroll bars the mouse wheel moves when they have the focus.
    void addWheelTarget(QScrollBar *bar);

    // --- Start-up and exit ---
    void restoreFromSettings();
    void showAtStart(bool firstStart);
    void finishStartup();
    void gatherWindowState();
    QString captionText() const;

    // --- Layouts and panel stacks ---
    // Arranges the four panels as layout n (1..5) says; `lock` freezes drawing meanwhile.
    void ApplyLayout(int n, bool lock);
    // Copies the present arrangement into the current layout's slot.
    void SaveLayout();
    // The current layout's built-in defaults, overlaid with the default settings file's keys.
    void ResetLayout();
    void StackPanels(int tag, int op, int value, bool lock);
    // The panel buttons (also used by the search results panel and the concordant view).
    void panelMinimizeOrRestore(int tag);
    void panelMaximizeOrRestore(int tag);
    void panelRestore(int tag, int op);
    int idealInterlinearHeight() const;
    int currentLayout() const;
    // True while ApplyLayout arranges the panels (their changes are then not the user's).
    bool applyingLayout() const { return m_applyingLayout; }
    TLayoutSlot &layoutSlot(int n) { return m_layouts[size_t(std::clamp(n, 1, kLayoutCount) - 1)]; }
    const TStackEntry &panelState(int tag) const { return m_live[size_t(tag - 1)]; }
    QDockWidget *panel(int tag) const;
    // Loads the slots from the settings' panel sections, and stores them back.
    void loadLayouts();
    void storeLayouts();

    // The search engine and its windows (null in a build without them).
    SearchWindows *searchWindows() const { return m_search; }
    // Search-results browse mode: the tool bar steps through the hits.
    void setBrowseMode(bool on);
    bool browseMode() const { return m_browseMode; }
    // The concordant view in DPanel_CV (null in a build without it).
    TCView *concordantView() const;
    // The passage selector and the back/forward history (null in a build without them).
    TFrmSelPas *passageSelector() const { return m_selPas; }
    TPassageHistory *passageHistory() const { return m_history; }
    // Adds the current passage to the bookmarks (F10).
    void setBookmark();
    // The "StrongNote" window (null in a build without it); shown restored by F8.
    TFrmSNote *strongNoteForm() const;
    void showStrongNoteForm();
    // The "Memo" window (null in a build without it); shown restored by F7.
    TfrmRichEdit *memoWindow() const { return m_memoWin; }
    void showMemoWindow();
    // The notes of the Strong rendering of the main-text word at `position`.
    bool showStrongNoteForWord(qint32 position);
    // The interlinear edit form (made on first use) and the print form (null in a build
    // without them).
    TfrmEdit *editForm();
    TFrmCorrectionEdit *correctionEditor() const { return m_correctionEdit; }
    bool openEditForm(int slot, qint32 position, int cell);
    TFrmPrint *printForm() const { return m_printForm; }
    TFrmCountRange *countRangeForm();
    TfrmLogView *logView() const { return m_logView; }
    // The settings dialog on a page (0 texts, 1 fonts, 2 colours, 3 notes), made when first
    // asked for; the export/import form on a page; the backup form.
    void showSettingsDialog(int page);
    TfrmSettings *settingsDialog() const { return m_settingsDialog; }
    void showExImport(int page);
    TFrmExImport *exImportForm() const { return m_exImport; }
    void showBackup();
    // The exit sequence's offer: the backup form, modal, when a sublinear has edits since
    // its last backup.
    void offerBackupAtExit();
    TfrmBackup *backupForm() const { return m_backup; }
    // The parsing pop-up over the interlinear and the concordant view (null without them).
    TFrmInfo2 *parsingPopup() const { return m_info2; }
    // The word pop-up menus: a choice becomes the click action of its row kind (kept as
    // Gndmode or Intmode) and runs at once on the clicked word.
    void chooseWordAction(bool mainText, int mode);
    QMenu *pmGnd = nullptr;     // on a main-text word
    QMenu *pmInt = nullptr;     // on a sublinear word
    QMenu *pmPassage = nullptr; // on the margin
    QMenu *pmBox = nullptr;     // on a translation column: its source
    // The mouse cursor of the word action on a main-text or sublinear word.
    QCursor wordActionCursor(bool mainText) const;
    // The cell view (made when first needed; null without an interlinear window).
    TfrmCellView *ensureCellView();
    // Shift-clicks on a sublinear: the first remembers, the second marks the words between as
    // non-edited (Ctrl) or clears the mark.
    bool markNonEditedRange(bool ctrl);
    // Translations and notes only: the interlinear's commands hidden (no menu item; kept as
    // the setting NonInterlinearMode and run at start when it is on).
    void setNonInterlinearMode(bool on);
    QAction *Act_NonInterlinearMode = nullptr;
    // Search, search plus and concordant view on the clicked word's text in row `slot`.
    bool runWordSearch(int code, int slot, qint32 position);
    bool runTextSearch(int code, int slot, const QByteArray &text);

    // The docks.
    QDockWidget *DPanel_Int = nullptr;
    QDockWidget *DPanel_CV = nullptr;
    QDockWidget *DPanel_SR = nullptr;
    QDockWidget *DPanel_TN = nullptr;

    QMenu *menuPreset = nullptr;
    QMenu *menuInterlinear = nullptr;
    std::array<QAction *, kVariantCommands> variantCommands{};
    std::array<QAction *, kSublinearCommands> sublinearCommands{};

Q_SIGNALS:
    // The passage that stayed current for 3 s, for the history list.
    void historyOffered(const zep::TPassageRef &passage);

public Q_SLOTS:
    // A form's F1: its help page.
    void showHelp(const QString &page);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Refresh { Redraw, Relayout, RelayoutAndSearch };

    void buildPanels();
    void buildMenus(); // src/mainwin/mainmenus.cpp
    void buildToolBar();
    void buildLayoutCommands(QMenu *view);
    void buildPanelTitleBars();
    void createSearchWindows();
    void createConcordantView();
    void createNavigation(QMenuBar *bar);
    void createStrongNotes(QMenu *window);
    void createEditForm();
    void createPrintCommand(QMenu *file);
    TFrmPrint &printFormMade();
    void createExtraCommands(QMenuBar *bar);
    void createHelpCommands(QMenuBar *bar);
    void createNonInterlinearMode();
    void createWordMenus();
    void updateWordMenuChecks();
    void showWordPopup(int kind, const QPoint &globalPos);
    void fillBoxMenu(int column);
    void setClickedWord(int slot, qint32 position, int cell);
    void closeCellView();
    bool openCellViewForAction(int code, const QString &caption);
    void cellViewRowPicked(int row, quint16 code, quint8 entry);
    bool runEntryAction(int action, int row, quint16 code, quint8 entry);
    void showSublist(int row, quint16 code, quint8 entry, const QPoint &at);
    int wordKeys(QObject *sender, int key, Qt::KeyboardModifiers shift);
    void showInfoText(const QString &text);
    void showLogView();
    void showConsistencyReport();
    void createBibleModuleCommand(QMenu *file);
    void createUserWorkCommands(QMenu *file);
    void showBibleModules();
    // The correction and report file viewer; its rows go to their passages.
    void showCorrectionEditor();
    void buildFormCommands(QMenu *file, QMenu *exportMenu, QMenu *view);
    // The tool forms' requests to the window, and their settings once the texts are loaded.
    void wireToolForms();
    void settleToolForms();
    void wireExImport();
    void makeBackupForm();
    // "&OT", "&NT", "&BookMarks" for a range panel; the chosen passage comes back with
    // selector purpose `purpose` and deliverRangePassage hands it to that panel.
    QMenu *rangeMenu(int purpose);
    bool deliverRangePassage(int purpose);
    QHash<int, QMenu *> m_rangeMenus;
    void loadNavigationState();
    void saveNavigationState();
    void buildSearchCommands(QMenuBar *bar);
    void showSearchAsF3(int page);
    // The preset of the other testament "switch" loads; empty when there is none.
    QString otherTestamentPreset() const;
    // After a preset or the settings loaded the texts again: the search windows follow.
    void searchTextChanged(bool newMainText);
    void selectLayout(int n);
    bool panelHasContent(int tag) const;
    void setPanelCollapsed(int tag, bool collapsed);
    void updatePanelButtons(int tag);
    QList<TStackEntry> stackOf(QDockWidget *dock) const;
    QAction *makeAction(const char *name, const QString &caption, QMenu *menu,
                        bool checkable = false);
    // A command switching a preset's display option (src/mainwin/mainmenus.cpp).
    void bindToggle(QAction *action, const char *key, bool LineOptions::*member, Refresh scope);
    void toggleOption(QAction *action, const char *key, bool LineOptions::*member, Refresh scope);
    void setBlankIfSame(bool up);
    void setShowVarMode(int mode);
    void setGreekFont(bool modern);
    void toggleVariant(int index);
    void toggleSublinear(int slot);
    void exportInterlinearPng();
    void buildConcordantExport(QMenu *exportMenu);
    void createInterlinearWindow();
    void attachInterlinearColumns(const QList<TrnSource> &sources);
    void showAllCellView(bool on);
    void showAssistant(bool on);
    void buildThemeMenu(QMenu *menu);
    void pageUp();
    void pageDown();
    void refresh(Refresh scope);
    void updateCaption();
    void updatePassageLabel();
    bool loadPreset(const QString &name);
    LineOptions &options();

    AppContext &m_app;
    std::function<bool()> m_exitHandler;
    TWordActionTable m_actions;

    TPassageRef m_current;
    TPassageRef m_intPassage;
    TPassageRef m_historyPending;
    qint32 m_currentPosition = 0;
    QTimer m_historyTimer;

    bool m_presetGuard = false;
    int m_deferredDisplays = 0;

    std::unique_ptr<TRenderTxt> m_render;
    std::unique_ptr<TTxtDrw> m_txtDrw;
    TIntLinWin *m_intLinWin = nullptr;
    QWidget *m_cellView = nullptr;
    std::unique_ptr<TranslationSlots> m_trnSlots;
    std::unique_ptr<TranslationsPanel> m_translations; // DPanel_TN
    std::unique_ptr<TIntLinColumns> m_intColumns;      // translation columns of the interlinear
    InterProgramLink *m_link = nullptr; // passages to the viewer and the other copies
    QStackedWidget *m_intStack = nullptr;
    QWidget *m_intCanvas = nullptr;
    QLabel *m_noInterlinear = nullptr;
    QLabel *m_passageLabel = nullptr;
    QToolBar *m_toolBar = nullptr;
    QActionGroup *m_presetGroup = nullptr;
    QList<QPointer<QScrollBar>> m_wheelTargets;
    struct BoundToggle
    {
        QAction *action;
        bool LineOptions::*member;
    };
    QList<BoundToggle> m_toggles;
    std::array<TLayoutSlot, kLayoutCount> m_layouts;
    std::array<TStackEntry, kPanelCount> m_live;
    std::array<QAction *, kLayoutCount> m_layoutActions{}; // menu items by layout number
    std::array<QAction *, kLayoutCount> m_layoutButtons{}; // tool-bar buttons by layout number
    std::array<std::array<QToolButton *, 2>, kPanelCount> m_panelButtons{};
    bool m_applyingLayout = false;
    // The forms and engines made for the window, freed before the members they use.
    QList<QPointer<QObject>> m_owned;
    bool m_browseMode = false;
    bool m_restackPending = false;
    SearchWindows *m_search = nullptr;
    std::unique_ptr<ConcordantPanel> m_concordant; // DPanel_CV
    TFrmSelPas *m_selPas = nullptr;
    std::unique_ptr<StrongNotesWindow> m_strongNotes;
    TfrmRichEdit *m_memoWin = nullptr;
    VerseNotesCommands *m_verseNotes = nullptr;
    TranslationLinking *m_linking = nullptr;
    qint32 m_clickedPosition = -1; // the word of the last click
    int m_clickedSlot = -1;
    int m_clickedCell = -1;
    std::shared_ptr<SublinearEditor> m_subEditor;
    TfrmEdit *m_edit = nullptr;
    std::shared_ptr<TPrint1> m_print1;
    TFrmPrint *m_printForm = nullptr;
    TFrmInfo2 *m_info2 = nullptr;
    // Word menus, cell view, word cursor and range marking (wordmenus.cpp).
    mutable QList<QCursor> m_cursors; // made on first use
    int m_cellViewAction = -1;        // the word action that opened the cell view
    qint32 m_cellViewPosition = -1;
    int m_cellViewCell = -1;
    qint32 m_rangeStartWord = -1; // first Shift-click of a non-edited range
    int m_rangeStartSlot = -1;
    QLabel *m_infoWindow = nullptr;
    TFrmSubList *m_subList = nullptr;
    TFrmCountRange *m_countRange = nullptr;
    TfrmLogView *m_logView = nullptr;
    TFrmCorrectionEdit *m_correctionEdit = nullptr;
    TFrmConsistency *m_consistency = nullptr;
    QAction *act_AddBibleModule = nullptr;
    TFrmSwordModules *m_bibleModules = nullptr;
    UserWorkCommands *m_userWork = nullptr;
    TfrmSettings *m_settingsDialog = nullptr;
    TFrmExImport *m_exImport = nullptr;
    TfrmBackup *m_backup = nullptr;
    TPassageHistory *m_history = nullptr;
    std::shared_ptr<TestamentBooks> m_testamentBooks; // the selector's book tables
    TFrmDataBaseInfo *m_dbInfo = nullptr;
    QPointer<QLineEdit> m_matchRangeTarget; // the match form's range text being picked

public:
    QAction *act_Exit = nullptr;
    QAction *act_ExportIntAsPNG = nullptr;
    QAction *act_ExportCVAsPNG = nullptr;
    QAction *act_FloatingCVbox = nullptr;
    QAction *act_Synchronize2ZEP = nullptr;
    QAction *Act_FontZoomPlus1 = nullptr;
    QAction *Act_FontZoomMin1 = nullptr;
    QAction *Act_FontZoomDefault = nullptr;
    QAction *Act_UncialKoineFont = nullptr;
    QAction *Act_ModernGreekFont = nullptr;
    QAction *act_RightToLeft = nullptr;
    QAction *act_NextVerseNewLine = nullptr;
    QAction *act_VariantsHorizontal = nullptr;
    QAction *act_VariantsVertical1 = nullptr;
    QAction *act_VariantsVertical2 = nullptr;
    QAction *Act_ShowWordsConnected = nullptr;
    QAction *act_Justify = nullptr;
    QAction *act_CenterWords = nullptr;
    QAction *act_TextCommentsShow = nullptr;
    QAction *act_VariantSigns = nullptr;
    QAction *act_BkClrFill = nullptr;
    QAction *act_HookSigns = nullptr;
    QAction *act_ShowNonEditedFields = nullptr;
    QAction *act_ShowCompleteFields = nullptr;
    QAction *act_BlankIfSameUp = nullptr;
    QAction *act_BlankIfSameDn = nullptr;
    QAction *act_STagRedLine = nullptr;
    QAction *act_STagBoldFont = nullptr;
    QAction *act_STagYellowBG = nullptr;
    QAction *act_ShowAllCellView = nullptr;
    QActionGroup *themeGroup = nullptr;
    QAction *act_SaveLayout = nullptr;  // save layout
    QAction *act_ResetLayout = nullptr; // reset layout
    QAction *act_TrnSearch = nullptr;
    QAction *act_IntSearch = nullptr;
    QAction *tb_Search = nullptr;
    QAction *tb_SR_Back = nullptr;
    QAction *tb_SR_Forward = nullptr;
    QAction *tb_Back = nullptr;
    QAction *tb_Forward = nullptr;
    QAction *tb_SetBookmark = nullptr;
    QAction *act_ShowMemo = nullptr;
    QAction *act_Memo = nullptr; // memo
    QAction *act_Print = nullptr;
    QAction *act_LogView = nullptr;         // log view
    QAction *act_SettingsTexts = nullptr;   // settings: interlinear texts
    QAction *act_SettingsNotes = nullptr;   // settings: comments / notes
    QAction *act_SettingsFonts = nullptr;   // settings: fonts
    QAction *act_SettingsColours = nullptr; // settings: colours
    QAction *act_ExportTrnNote = nullptr;
    QAction *Act_ExportIntWlOrText = nullptr;
    QAction *act_Import = nullptr;
    QAction *TBX_Backup = nullptr;
    QAction *act_HelpContents = nullptr;
    QAction *act_DataBaseInfo = nullptr;
    QAction *act_ShowAbout = nullptr;
    QAction *act_ShowAssistant = nullptr;
    QAction *act_Updates = nullptr;
    AssistantWindow *m_assistant = nullptr;
};

} // namespace zep
