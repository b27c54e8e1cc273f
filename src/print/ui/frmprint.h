#pragma once

#include "print/print1.h"
#include "textdb/passageref.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QToolButton;

namespace zep {

class MessageSink;
class TRangePanel;
class TfrmPreview;

// The print form: passage range, pages, print preset, "Stop end verse", printer set-up, and
// the preview, print and per-chapter PDF jobs of the print engine.
//
// The main window creates it once and opens it with showForm() from its Print command. It
// fills the hooks below; a passage picked with the passage selector for this form (selector
// purpose 23) goes to setPassage().
class TFrmPrint : public QWidget
{
    Q_OBJECT

public:
    TFrmPrint(TPrint1 &engine, TSettings &settings, QWidget *parent = nullptr);
    ~TFrmPrint() override;

    // --- Hooks the main window fills ---
    // GoToPassage(passage, plain refresh, display on, update translations on).
    std::function<void(const TPassageRef &)> goToPassage;
    // Hides the main window (and for the PDF batch the interlinear, translations and search
    // results windows too).
    std::function<void(bool pdfBatch)> hideMainWindow;
    // Shows the main window, interlinear and translations windows again; after a print or
    // preview job also runs DisplayPassage(as a new passage, search results, translations).
    std::function<void(bool pdfBatch)> restoreMainWindow;
    // The translation and note columns the translations panel shows now.
    std::function<QList<TPrintColumn>()> columnSources;
    // The main window's keyboard dispatcher; keys of this form go there.
    std::function<int(QObject *sender, int key, Qt::KeyboardModifiers shift, bool keyDown)>
        keyDispatch;
    // The main window's passage menu, popped up on a press in a range box.
    void setPassageMenu(QMenu *menu) { m_passageMenu = menu; }

    // Shows the form with the range (empty passages keep the last range).
    void showForm(const TPassageRef &start = {}, const TPassageRef &end = {});
    // A passage from the selector fills the active range box.
    void setPassage(const TPassageRef &p);
    bool rangeValid() const;

    // Where "Write Error " and the path of a PDF file that could not be written go.
    MessageSink *messages = nullptr;
    // The PDF batch writes here; asked for with a folder dialog when empty.
    QString pdfFolder;
    // "Save as" writes the range here; asked for with a save dialog when empty.
    QString savePdfPath;
    QPrinter &printer() { return *m_printer; }
    TfrmPreview *preview() const { return m_preview; }
    TPrint1 &engine() { return m_engine; }

    // The form's controls.
    TRangePanel *rangePanel = nullptr;
    QGroupBox *pagesGroup = nullptr; // "Pages"
    QRadioButton *rbEven = nullptr;
    QRadioButton *rbUneven = nullptr;
    QRadioButton *rbBoth = nullptr;
    QGroupBox *presetGroup = nullptr; // "Print preset"
    QRadioButton *rbA = nullptr;
    QRadioButton *rbB = nullptr;
    QCheckBox *stopAtVerseEndBox = nullptr;
    QToolButton *setupButton = nullptr;
    QPushButton *previewButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *pdfBatchButton = nullptr;
    QPushButton *btnSaveAs = nullptr; // "Save as": the range as one PDF file
    QLabel *pageLabel = nullptr;
    QProgressBar *progressBar = nullptr;

public Q_SLOTS:
    void BBpreviewClick();
    void BBprintClick();
    void cancelClicked();
    void pdfBatchClicked();
    void setupClicked();
    void saveAsPdf();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The form's rectangle is its entry of the form coordinates.
    void hideEvent(QHideEvent *event) override;

private:
    void OnTestValid();
    // Steps 1-3 of a job: the main window goes to the start, the range is set, it hides.
    bool startJob();
    void finishJob(bool pdfBatch);
    void takeOptions();
    void updateButtons();
    // The caption is the printer's name; without one it says where printing would go.
    void refreshCaption();
    bool hasPrinter() const;
    void hookEngine();

    TPrint1 &m_engine;
    TSettings &m_settings;
    std::unique_ptr<QPrinter> m_printer;
    TfrmPreview *m_preview = nullptr;
    QMenu *m_passageMenu = nullptr;
    bool m_running = false;
    bool m_stopBatch = false; // "&Cancel " pressed during the PDF batch
};

} // namespace zep
