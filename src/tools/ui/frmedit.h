#pragma once

#include "textdb/rowtext.h"
#include "textdb/sublinearedit.h"
#include "textdb/wordlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QFrame;
class QVBoxLayout;

namespace zep {

class MessageSink;
class TRenderTxt;
class TREdit;
class TREStyleBarShare;
class TSettings;
class TintLin;
class tREstyleBar;

// One (sublinear, alternative) pair of the many-occurrence edit.
struct TSublinearAlternative
{
    int sublinear = 0;
    quint8 alternative = 0;
};

// The interlinear edit form: the renderings of one form in one sublinear, one row each, with
// an empty row for a new rendering. The user picks, renames or adds a rendering for the
// clicked place; OK writes the rows back as the ring and logs what changed.
class TfrmEdit : public QWidget
{
    Q_OBJECT
public:
    enum Mode : quint8 { ModeAddEdit = 0, ModeView = 2 };
    // ValidateGrid's codes.
    enum Validation { Valid = 0, ValidExistingRow = 1, EmptyNewRow = 2, Duplicates = 3 };

    TfrmEdit(TintLin &lin, SublinearEditor &editor, TSettings &settings, MessageSink &messages,
             QWidget *parent = nullptr);
    ~TfrmEdit() override;

    // The entry for a click on a rendering: opens the form on sublinear `slot` at `place`
    // (the form code and selector are read from the stream and the selector file). False,
    // with nothing shown, when the place holds no word or the sublinear is not loaded.
    bool openAt(int slot, qint32 place, int cellIndex = -1, Mode mode = ModeAddEdit);

    // The current cell; the caller sets it (and the mode) before OpenEdit.
    TEditCell cell;
    int cellIndex = -1;
    Mode editMode = ModeAddEdit;
    // Batch callers: no boxes, no log lines, the form stays, the Sort setting is not stored.
    bool silent = false;

    void OpenEdit();
    void FillGrid(bool sorted);
    int ValidateGrid(const QString &text);
    // True when the rows were written (and saved unless in batch mode).
    bool CommitGrid(int code, bool remap);
    void LogGridChanges();
    void okClicked();
    void countRangeClicked();
    // Sorts one form's ring by count and renumbers its places (batch: silent, IntLin batch).
    bool SortEntrySublist(int sublinear, qint32 code);
    // At every place of `entryId` whose selectors match every listed pair: mark mode 0 sets
    // the rendering `newText`, 2 makes the place a non-entry, 1 gives a non-entry selector 0.
    // Returns the places changed.
    int EditOccurrences(qint32 entryId, const QList<TSublinearAlternative> &pairs, int target,
                        int markMode, const QByteArray &newText);

    // The renderings of (sublinear, form code) with their counts, sorted by count when asked,
    // one row per item and no extra row. Column 0 holds the text as `text` shows it (the
    // sublinear's form), column 1 the count.
    static void FillSublist(QTableWidget &grid, bool sorted, TSubList &sublist,
                            SublinearEditor &editor, const RowTextForm &text);

    // Controls and state, for the main window and tests.
    QTableWidget *grid() const { return m_grid; }
    TREdit *editor() const { return m_editor; }
    tREstyleBar *styleBar() const { return m_bar; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *countRangeButton() const { return m_eq; }
    QCheckBox *sortBox() const { return m_sort; }
    QLabel *itemCountLabel() const { return m_itemCount; }
    QLabel *totalPlacesLabel() const { return m_totalPlacesLabel; }
    QLabel *sumOfCountsLabel() const { return m_sumLabel; }
    QLabel *mainTextLabel() const { return m_mainLabel; }
    QMenu *popupMenu() const { return m_popup; }
    const TSubList &workingSublist() const { return m_working; }
    const TSubList &openingCopy() const { return m_opening; }
    qint32 totalPlaces() const { return m_totalPlaces; }
    qint32 sumOfCounts() const { return m_sumCounts; }
    int selectedRow() const { return m_row; }
    void selectRow(int row);
    // Where the right button was pressed last.
    int popupRow() const { return m_popupRow; }
    void openPopup(int row, const QPoint &globalPos);

    // How the main text is shown (transliteration, final sigma), for the label over the grid;
    // and whether "Flip words" is on (right-to-left main texts are then shown reversed).
    std::function<ScriptOptions()> mainTextScript;
    std::function<bool()> flipWords;

Q_SIGNALS:
    // After a commit: the main window updates, redraws the search results panel when it is
    // visible and repaints the interlinear window.
    void committed();
    // The form was hidden: the edit frame around the edited cell goes.
    void editClosed();
    // "&Search" on a row: the rendering search for (sublinear, form code, alternative).
    void renderingSearch(int sublinear, qint32 code, int alternative);
    // "=": the count-range form is to be shown for this cell.
    void countRangeRequested(int sublinear, qint32 code, quint8 selector);
    void helpRequested(const QString &page);
    // A key the form does not use, for the main window's keyboard dispatcher, so navigation
    // keys work here too.
    void keyForwarded(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class EditGridDelegate;
    void editorChanged();
    void rowClicked(int row);
    bool editorKey(QKeyEvent *event);
    void moveRow(int delta, bool cyclic);
    int visibleRows() const;
    void closeForm();
    void storeSort();
    void buildLayout();
    void applyZoomToLayout();
    void layOut();
    void storePlace(); // the form's rectangle into its settings entry
    double zoomFactor() const;
    int sublinearFontHeight() const;
    QString rowText(int row) const;
    void setRowText(int row, const QString &text);
    void fitToScreen();
    // False, after saying which character of which row, when a row holds a character the
    // sublinear's character map cannot store.
    bool rowsStorable();
    QString unstorableMessage(int row, const QString &characters) const;
    void keepOnScreen(); // the whole form inside the available screen area
    bool saveOrRestore(int slot, const WordEntryList &entries, const Tsubl &slotBefore,
                       const QByteArray &selectors);

    TintLin &m_lin;
    SublinearEditor &m_ed;
    TSettings &m_settings;
    MessageSink &m_messages;

    TSubList m_working;
    RowTextForm m_text; // the working sublinear's typed and stored forms
    TSubList m_opening;
    qint32 m_totalPlaces = 0;
    qint32 m_sumCounts = 0;
    bool m_sorted = true;
    bool m_clickGuard = false;
    int m_row = -1;
    int m_popupRow = -1;
    int m_rowHeight = 20;
    int m_keptItems = 0; // items of the last commit that were there before it

    tREstyleBar *m_bar = nullptr;
    std::unique_ptr<TREStyleBarShare> m_share;
    TREdit *m_editor = nullptr;
    QVBoxLayout *m_form = nullptr;
    QVBoxLayout *m_editorBox = nullptr;
    QFrame *m_panel = nullptr;
    QLabel *m_itemCount = nullptr;
    QLabel *m_itemsCaption = nullptr;
    QLabel *m_sumLabel = nullptr;         // sum of the counts shown
    QLabel *m_totalPlacesLabel = nullptr; // every place of the form
    QLabel *m_mainLabel = nullptr;        // the main-text word
    QCheckBox *m_sort = nullptr;
    QPushButton *m_eq = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QTableWidget *m_grid = nullptr;
    QMenu *m_popup = nullptr;
    std::unique_ptr<TRenderTxt> m_render;
};

} // namespace zep
