#pragma once

#include "app/settings.h"
#include "notes/notes.h"
#include "textdb/wordlist.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace zep {

class AppContext;

// Font height as stored (negative: character height in pixels) for a point size.
qint32 fontHeightForSize(int pointSize, int pixelsPerInch);
// The point size a stored height shows as.
int fontSizeForHeight(qint32 height, int pixelsPerInch);

// Every ".", "/" and "\" of a name in the order met, each quoted and separated by commas
// ("'/','.'"); empty when the name holds none of them.
QString illegalNameCharacters(const QString &name);

// The line list as "Selected Lines" shows it: the main text, then each sublinear's file name
// up to its first dot.
QStringList lineNames(const TWl &wl, const QString &mainText);

// A one-line name prompt. Enter with an empty box cancels; names holding path or extension
// characters are refused with a warning that offers to correct them.
class TFrmInput : public QDialog
{
    Q_OBJECT
public:
    TFrmInput(AppContext &app, QWidget *parent = nullptr);

    QLineEdit *nameEdit = nullptr;
    QString text() const;

    // What Enter does: closes the prompt (accepted or cancelled) or leaves it open.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppContext &m_app;
};

// A word-list file with its data block and header XML replaced; the compatibility entries,
// the entry chunks and every other chunk stay as they are (stored inverted where they were).
// False, with `out` untouched, when the file is not a whole word list with both chunks.
bool rewriteWordListHeader(const QByteArray &file, const TDataBlock &data, const QByteArray &xml,
                           QByteArray &out);

// The word-list header editor: the dates and data version of a word list's header and its XML
// text, loaded from and saved to the file in place; the XML text can also be kept beside the
// main text as name + ".xml".
class TfrmWLsettings : public QDialog
{
    Q_OBJECT
public:
    // `dataDir` is the edited data directory; `reload` runs the settings dialog's OK.
    TfrmWLsettings(AppContext &app, std::function<QString()> dataDir, std::function<void()> reload,
                   QWidget *parent = nullptr);

    bool loadHeader();
    bool saveHeader();
    bool loadXml();
    bool saveXml();

    QLineEdit *fileNameEdit = nullptr;
    QTableWidget *headerGrid = nullptr;
    QTextEdit *xmlEdit = nullptr;

private:
    QString filePath() const;
    QString xmlPath() const;

    AppContext &m_app;
    std::function<QString()> m_dataDir;
    std::function<void()> m_reload;
    TDataBlock m_data;
};

class IniFile;
// The five font keys of a slot (its file name is the section) for the three layout kinds;
// missing keys keep the slot's values.
void readSlotFontKeys(const IniFile &ini, Tsubl &slot);

// The settings dialog: main text, sublinears and their order and visibility, presets, fonts
// per layout kind, colours and notes directories. It edits its own copy of the settings and of
// the slot table; OK writes and commits them and reloads the interlinear, Cancel drops them.
class TfrmSettings : public QDialog
{
    Q_OBJECT
public:
    enum Page { PageTexts = 0, PageFonts = 1, PageColors = 2, PageNotes = 3 };

    explicit TfrmSettings(AppContext &app, QWidget *parent = nullptr);
    ~TfrmSettings() override;

    // Refills the preset and main-text lists. False when there is no original text at all
    // (the program cannot go on).
    bool RefreshPresets();
    // Copies the active settings into the dialog's edited copy and shows the dialog.
    void showDialog(Page page = PageTexts);

    // --- Interlinear texts page ---
    void selectMainText(const QString &name);
    void selectPreset(const QString &name);
    // A new preset under `name` (the caller asked for it), loaded as the edited one.
    void addPreset(const QString &name);
    // Removes the selected preset (the last one when none is selected) and its store key;
    // nothing happens while only one preset is listed.
    void deletePreset();
    void setPresetNT(const QString &name);
    void setPresetOT(const QString &name);
    void setAutoPresetLoad(bool on);

    // Line list editing; each false when the list refused the change.
    bool appendSublinear(const QString &name);
    bool insertSublinears(const QStringList &names, int position);
    bool moveLine(int from, int to);
    bool removeLine(int line = -1);
    void setLineShown(int line, bool shown);
    // The header information of a sublinear file of the edited data directory.
    QString headerInformation(const QString &name) const;

    // --- Fonts page ---
    void setLayoutKind(int kind);
    int layoutKind() const { return m_kind; }
    // Row `row` of the fonts grid (1.. the lines, then translation and note pane) takes the
    // font; the size is in points.
    void setRowFont(int row, const QString &family, int pointSize, qint32 colour);
    void resetFonts();
    void setPixelsPerInch(int ppi) { m_ppi = ppi; }

    // --- Colors page ---
    void setColour(int index, qint32 colour);
    void restoreDefaultColour(int index);

    // --- Notes page ---
    void setNotesDirectory(const QString &dir);

    // The header editor on a sublinear file of the edited data directory; the dialog hides.
    TfrmWLsettings &openHeaderEditor(const QString &fileName);

    // OK: writes, commits and reloads. False when nothing was applied.
    bool BtnSettingsOKClick();

    // The edited state, for the main window's commands and for checks.
    QString editedMainText() const { return m_mainText; }
    QString editedPresetName() const { return m_edit.edited.presetName; }
    const TWl &editedSlots() const { return m_wl; }
    const TSettings &editedSettings() const { return m_edit; }
    bool okEnabled() const;
    const NotesSources &notesSources() const { return m_notes; }
    QString notesDirectory() const { return m_notesDir; }
    // Names of the selected lines and their checks, for the export form and the log view.
    QStringList selectedLineNames() const;
    QList<bool> selectedLineChecks() const;

    // Controls.
    QTabWidget *pages = nullptr;
    QListWidget *LBorgtexts = nullptr;
    QListWidget *availableSublinears = nullptr;
    QListWidget *CLBselected = nullptr;
    QListWidget *LBpreset = nullptr;
    QComboBox *CBpresetNT = nullptr;
    QComboBox *CBpresetOT = nullptr;
    QCheckBox *CBautoload = nullptr;
    QTextEdit *headerInfo = nullptr;
    QTabBar *fontLayoutTabs = nullptr;
    QTableWidget *fontGrid = nullptr;
    QTableWidget *spacingGrid = nullptr;
    QPushButton *resetFontsButton = nullptr;
    QTableWidget *colourGrid = nullptr;
    QListWidget *LBnotes = nullptr;
    QListWidget *strongNotesList = nullptr;
    QLabel *LABELolbdir = nullptr;
    QPushButton *BtnSettingsOK = nullptr;
    QPushButton *cancelButton = nullptr;

Q_SIGNALS:
    // Before the new settings are committed; `mainTextChanged` when another main text follows
    // (search results and dependent tool windows are reset then).
    void applying(bool mainTextChanged);
    // After OK: the new preset, main text and sublinears are loaded and committed; the main
    // window rebuilds its menus and displays the passage again.
    void applied();
    // The preset list changed (the main window rebuilds its preset menu).
    void presetsChanged();
    // F1: the help window opens the dialog's page ("settings.html").
    void helpRequested(const QString &page);
    // A notes database was created (the notes menus are rebuilt).
    void notesDatabasesChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTextsPage();
    void buildFontsPage();
    void buildColorsPage();
    void buildNotesPage();

    QStringList originalTexts() const;
    bool mainTextExists(const QString &name) const;
    QString presetMainText(const QString &presetName) const;
    void fillAvailable();
    void fillSelectedFromSlots();
    void fillNtOt();
    void clearTextLists();
    void rebuildSlots();
    void readSlotFonts(Tsubl &slot) const;
    void readSlotHeader(Tsubl &slot) const;
    void showHeaderOf(const QString &name);

    void refreshFonts();
    void fontItemChanged(int row, int column);
    void spacingItemChanged(int row);
    void fontCellClicked(int row, int column);
    void refreshColours();
    void colourCellClicked(int row, int column);
    void refreshNotes();
    QString askName(const QString &title, const QPoint &at);

    bool loadEditedInterlinear(bool mainTextChanged);
    void syncFromActive();

    AppContext &m_app;
    TSettings m_edit; // the dialog's edited copy; its active part mirrors the program's
    TWl m_wl;
    QString m_mainText;
    QString m_notesDir;
    int m_kind = 0;
    int m_ppi = 96;
    bool m_okAllowed = false;
    bool m_filling = false;
    bool m_synced = false; // the edited copy was taken from the active settings
    NotesSources m_notes;
    std::unique_ptr<TfrmWLsettings> m_headerEditor;
};

} // namespace zep
