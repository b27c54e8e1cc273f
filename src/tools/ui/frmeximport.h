#pragma once

#include "notes/trnnote.h"
#include "tools/export.h"
#include "tools/import.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextCursor;
class QTextEdit;

namespace zep {

class MessageSink;
class SublinearEditor;
class TRangePanel;
class TRenderTxt;
class TintLin;
class WorkProgress;

// One verse of the current search result list.
struct TExportResultVerse
{
    TPassageRef passage;
    int hits = 1;
};

// The "Export/Import" form: sublinears out to ".exp" files and back, translation and note
// ranges and search results out as rich text or HTML.
//
// The main window wires it: setProgramDir, setSublinearList (the settings dialog's list of
// sublinears with their check marks), setSources (the translations and notes table; a source
// with an empty name is a separator), setSearchResults whenever the current result list
// changes, and sortSublist (the edit form's sort). It answers passageSelectorRequested by
// opening the passage selector with that purpose and giving the chosen passage to the panel
// (interlinearRange/textRange ->setPassage), exportModeChanged by hiding the main window and
// switching the interlinear to its one-verse mode (true) and back (false), and closed by
// setting the selector purpose back to navigate and redrawing the interlinear.
class TFrmExImport : public QWidget
{
    Q_OBJECT
public:
    enum Page {
        PageExportInterlinear = 0,
        PageExportText = 1,
        PageExportResults = 2,
        PageImport = 3
    };
    static constexpr int kPurposeRange1 = 29;
    static constexpr int kPurposeRange2 = 24;

    TFrmExImport(TintLin &lin, SublinearEditor &editor, MessageSink &messages,
                 QWidget *parent = nullptr);
    ~TFrmExImport() override;

    void openPage(int page);
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    // Row 0 is the main text, row n sublinear slot n.
    void setSublinearList(const QList<QPair<QString, bool>> &rows);
    void setSources(const QList<TtrnNote> &sources);
    // An empty list means no result list is current.
    void setSearchResults(const QList<TExportResultVerse> &verses);
    void setImportFolder(const QString &folder);
    QString importFolder() const { return m_importFolder; }

    ExportLayoutSwitches switches;
    QFont exportFont{QStringLiteral("Times New Roman"), 12};
    quint32 exportColour = 0; // 0x00BBGGRR
    std::function<bool(int sublinear, qint32 code)> sortSublist;

    // The commands behind the buttons.
    void exportInterlinear();
    void exportRange();
    void exportSearchResults();
    // Writes the output area to `path`: an RTF document for rich text, an HTML document of
    // the output lines otherwise. False (and a message) when it cannot be written.
    bool saveOutput(const QString &path);
    void importRun();
    bool importInit();
    void importUse();
    void importStop();
    // Ends an open import without saving: nothing of it is applied.
    void importCancel();
    void sortSublists();
    void refreshFileList();

    TRangePanel *interlinearRange() const { return m_range1; }
    TRangePanel *textRange() const { return m_range2; }
    QTextEdit *output() const { return m_output; }
    // Progress of the export or import running; Cancel (and Esc) stops it with every file as
    // it was.
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    bool busy() const;
    void updateEnabling();

Q_SIGNALS:
    void passageSelectorRequested(int purpose);
    void exportModeChanged(bool on);
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildExportInterlinearPage(QWidget *page);
    void buildExportTextPage(QWidget *page);
    void buildExportResultsPage(QWidget *page);
    void buildImportPage(QWidget *page);
    void report(const QString &line);
    void appendPlain(const QString &line);
    bool rangeValid(const TRangePanel *panel) const;
    TextFormat textFormat() const;
    const TtrnNote *source(const QListWidget *list) const;
    QString convertText(const QString &text, TextFormat format) const;
    QTextCursor newOutputLine();
    void appendRich(const QString &prefix, const QString &text);
    void appendRichLine(const QString &line);
    // Ends a text or search-result export; a cancelled one leaves an empty output area.
    void finishTextExport();
    TImportOptions importOptions() const;
    QString selectedImportFile() const;

    TintLin &m_lin;
    SublinearEditor &m_editor;
    MessageSink &m_messages;
    std::unique_ptr<TRenderTxt> m_render;
    std::unique_ptr<SublinearImporter> m_importer;
    QString m_programDir;
    QString m_importFolder;
    QList<TtrnNote> m_sources;
    QList<TExportResultVerse> m_results;
    bool m_break = false;
    bool m_richOutput = false;

    QTabWidget *m_pages = nullptr;
    QTextEdit *m_output = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_btnCancel = nullptr;
    WorkProgress *m_work = nullptr;
    QList<QWidget *> m_commands; // what must wait while work runs
    // Export Interlinear.
    TRangePanel *m_range1 = nullptr;
    QListWidget *m_lbInterlinear = nullptr;
    QCheckBox *m_cbHyphen = nullptr;
    QPushButton *m_btnExportText = nullptr;
    QPushButton *m_btnExportWordList = nullptr;
    // Export Translation/Note.
    QListWidget *m_lbSource1 = nullptr;
    TRangePanel *m_range2 = nullptr;
    QList<QRadioButton *> m_format1;
    QCheckBox *m_cbBook = nullptr;
    QCheckBox *m_cbChapter = nullptr;
    QCheckBox *m_cbVerse = nullptr;
    QCheckBox *m_cbPointNewLine = nullptr;
    QCheckBox *m_cbEmptyVerse = nullptr;
    QPushButton *m_btnRange = nullptr;
    QPushButton *m_btnSaveAs = nullptr;
    // Export Search Results.
    QListWidget *m_lbSource2 = nullptr;
    QList<QRadioButton *> m_format2;
    QList<QRadioButton *> m_refFormat;
    QPushButton *m_btnResults = nullptr;
    // Import Interlinear.
    QListWidget *m_fileList = nullptr;
    QLineEdit *m_offset = nullptr;
    QCheckBox *m_cbOrgText = nullptr;
    QCheckBox *m_cbReportEmpty = nullptr;
    QCheckBox *m_cbQy = nullptr;
    QCheckBox *m_cbXc = nullptr;
    QCheckBox *m_cbEndV = nullptr;
    QCheckBox *m_cbSsw1 = nullptr;
    QCheckBox *m_cbSsw2 = nullptr;
    QCheckBox *m_cbNextWord = nullptr;
    QCheckBox *m_cbOldTags = nullptr;
    QLabel *m_progressBook = nullptr;
    QLabel *m_progressChapter = nullptr;
    QLabel *m_progressVerse = nullptr;
    QLabel *m_progressWord = nullptr;
};

} // namespace zep
