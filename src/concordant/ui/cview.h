#pragma once

#include "concordant/concordance.h"
#include "concordant/cvfindreplace.h"
#include "search/srchquery.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QTimer;
class QToolButton;

namespace zep {

class MessageSink;
class SublinearEditor;
class TRenderTxt;
class TSearch;
class TfrmCVfindReplace;
class TintLin;
struct ConcordantOptions;
struct TInfo2Request;

// The small stop window of a long collection: shown once the armed delay has passed.
class TAbortCView : public QWidget
{
    Q_OBJECT
public:
    explicit TAbortCView(QWidget *parent = nullptr);
    void arm(int delayMs);
    // Shows the window after the delay, lets its events through; true once stopped.
    bool poll();
    void finish();
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    QPushButton *button() const { return m_button; }

private:
    QPushButton *m_button = nullptr;
    QElapsedTimer m_clock;
    int m_delay = 3000;
    bool m_stopped = false;
};

// The display grid as a table model; cells keep their marked-up 8-bit text.
class CVModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { MarkupRole = Qt::UserRole + 1, SublinearRole, AltRole, SeparatorRole };

    explicit CVModel(ConcordantData &data, QObject *parent = nullptr);
    void reload();
    // A cell's text shown in place of its own (find previews); cleared by reload.
    void setPreview(int row, int column, const QByteArray &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    ConcordantData &m_data;
    QStringList m_headers;
    int m_columns = 1;
};

// Draws cells through the marked-up text renderer in their sublinear's font.
class CVDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CVDelegate(TintLin &intLin, TRenderTxt &render, ConcordantData &data, QObject *parent);
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Rendered width of a cell's text in the row's font.
    int textWidth(int row, const QByteArray &text) const;
    QString strongText; // cells equal to it get a green frame

private:
    TintLin &m_lin;
    TRenderTxt &m_render;
    ConcordantData &m_data;
};

// The concordant view: every distinct rendering of a word with its count, in a grid.
class TCView : public QWidget
{
    Q_OBJECT
public:
    // `applyNow` false: the options are applied by the owner's applySettings(), once the word
    // lists they name are loaded.
    TCView(TSearch &engine, TintLin &intLin, ConcordantOptions &options, MessageSink &messages,
           QWidget *parent = nullptr, bool applyNow = true);
    ~TCView() override;

    static QString viewName() { return QStringLiteral("concordant view"); }

    // --- Collections ---
    // Word cell `cell` (1-based) of `query`; the query's mode byte decides what Refresh does.
    void FromSearchQuery(tSrchQuery *query, int cell = 1);
    void FromText(int row, const QByteArray &text);
    // The search results' hits (the "CV" command), or the view's own last positions.
    void FromPositions(const PositionMap &map, tSrchQuery *query = nullptr);
    void showPositions(const QList<qint32> &positions);
    void FromBuffer();
    void Refresh();
    // The word the view is opened on by the word action; then FromText with its rendering.
    void setCurrentWord(const CVCurrentWord &word);
    // Rows to the search results: all, or the selected ones. False when no row is taken.
    bool ToSearchResults(bool allRows);
    bool ExportHtml(const QString &path);
    void ExportHtmlDialog();
    // The search results panel sets whether "All renderings" is shown, and its state (-1 kept).
    void setAllRenderingsBox(bool shown, int checked);

    // --- Strong stepper and zoom ---
    void StepStrong(int delta);
    void Zoom(int step); // added to the zoom step; 0 with `reset`
    void ZoomDefault();
    double zoomFactor() const { return 1.0 + m_zoom / 16.0; }

    // --- Find and replace ---
    void setFindReplaceMode(bool on);
    bool findReplaceMode() const { return m_frMode; }
    // The operation on the current column's taken rows.
    void Run(const QByteArray &find, const QByteArray &replace, bool wholeWord, CVOperation op,
             bool caseSens = true);
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // --- Settings ---
    void applySettings();
    void saveSettings();

    // The word of the parsing column under `pos` of the grid's viewport, for the parsing
    // pop-up; false outside a cell of the column showing `parsingSlot`.
    bool wordAt(const QPoint &pos, TInfo2Request &request, int parsingSlot) const;

    QString caption() const { return m_caption; }
    ConcordantData &data() { return m_data; }
    CVModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    // The cells' renderer, for the main window to give it the main text's display form.
    TRenderTxt &renderer() const { return *m_render; }
    QLabel *hitsLabel() const { return m_hits; }
    QLabel *itemsLabel() const { return m_items; }
    QLabel *groupsLabel() const { return m_groups; }
    QLabel *checkLabel() const { return m_checkLabel; }
    QLineEdit *strongEdit() const { return m_strongEdit; }
    QToolButton *scanButton() const { return m_scanButton; }
    QCheckBox *allRenderingsBox() const { return m_allRenderings; }
    QCheckBox *autoBlankingBox() const { return m_autoBlanking; }
    QCheckBox *autoWidthBox() const { return m_autoWidth; }
    QCheckBox *shrinkBox() const { return m_shrink; }
    QCheckBox *nonEditedBox() const { return m_nonEdited; }
    QCheckBox *searchRangeBox() const { return m_useRange; }
    QCheckBox *check12Box() const { return m_check12; }
    QCheckBox *check123Box() const { return m_check123; }
    TAbortCView *abortDialog() const { return m_abort; }
    TfrmCVfindReplace *findReplaceForm() const { return m_form; }
    QMenu *columnMenu(int slot);
    QMenu *cellMenu() const { return m_cellMenu; }
    tSrchQuery &ownQuery() { return m_ownQuery; }
    tSrchQuery *viewQuery() const { return m_viewQuery; }
    // Milliseconds before the abort window shows.
    int AbortDelay = 3000;
    // The range the search form's range panel gives, for "Use search range".
    std::function<bool(tSrchQuery &)> RangeFromSearchForm;
    // The loaded main text is the Old Testament (default: the main text's language is Hebrew).
    std::function<bool()> IsOldTestament;

Q_SIGNALS:
    void captionChanged(const QString &caption);
    // The panel is to be restored from minimized or maximized.
    void restoreRequested();
    // The verse search over the view's rows ran; the results panel shows it.
    void searchResultsReady();
    void strongNoteRequested(const QString &strong);
    // A double click on a row: the main window goes to the row's first occurrence.
    void placeRequested(qint32 position);
    // The right-click items "&Search" (0), "Concordant View" (1) and "StrongNote" (2).
    void wordActionRequested(int action, int row, qint32 entry, int alt);
    // Renderings changed: the main window, the results and the interlinear redraw.
    void editsApplied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Source { None, Query, Positions };
    void build();
    void buildToolBar(QVBoxLayout *lay);
    void buildOptions(QVBoxLayout *lay);
    void buildStrongStepper(QVBoxLayout *lay);
    void buildGrid(QVBoxLayout *lay);
    void buildCellMenu();
    void buildFindReplace();
    void setCaption(const QString &text);
    bool beginCollect();
    void endCollect(bool ok);
    void fill();
    void autoSize();
    void rebuildFonts();
    void columnsChanged();
    void headerClicked(int section);
    void showCellMenu(const QPoint &pos);
    void runFromQuery(tSrchQuery *query, int cell);
    void setRange(tSrchQuery *query);
    QList<int> takenRows(int column) const;
    void updateCheckLabel();
    bool oldTestament() const;
    void setLabels(const QString &hits, const QString &items, const QString &groups);

    TSearch &m_engine;
    TintLin &m_lin;
    ConcordantOptions &m_options;
    MessageSink &m_messages;
    ConcordantData m_data;
    std::unique_ptr<TRenderTxt> m_render;
    std::unique_ptr<SublinearEditor> m_editor;
    tSrchQuery m_ownQuery;
    tSrchQuery m_srQuery; // the engine's query after ToSearchResults
    tSrchQuery *m_viewQuery = &m_ownQuery;
    Source m_last = Source::None;
    int m_lastCell = 1;
    int m_zoom = 0;
    bool m_frMode = false;
    bool m_collecting = false;
    QString m_caption;

    CVModel *m_model = nullptr;
    CVDelegate *m_delegate = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_hits = nullptr;
    QLabel *m_items = nullptr;
    QLabel *m_groups = nullptr;
    QLabel *m_checkLabel = nullptr;
    QLineEdit *m_strongEdit = nullptr;
    QCheckBox *m_allRenderings = nullptr;
    QCheckBox *m_autoBlanking = nullptr;
    QCheckBox *m_autoWidth = nullptr;
    QCheckBox *m_shrink = nullptr;
    QCheckBox *m_nonEdited = nullptr;
    QCheckBox *m_useRange = nullptr;
    QCheckBox *m_check12 = nullptr;
    QCheckBox *m_check123 = nullptr;
    QTimer *m_scan = nullptr;
    QToolButton *m_scanButton = nullptr;
    QMenu *m_colMenu = nullptr;
    QMenu *m_cellMenu = nullptr;
    QString m_shownStrongNote;
    TAbortCView *m_abort = nullptr;
    TfrmCVfindReplace *m_form = nullptr;
};

} // namespace zep
