#pragma once

#include "display/colours.h"
#include "search/srchquery.h"
#include "textdb/passageref.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QListWidget;
class QMenu;
class QScrollBar;
class QLabel;
class QToolButton;
class QFrame;

namespace zep {

class TCalcpos;
class TFrmSearchText;
class TintLin;
class TSearch;
class TSettings;
class TTxtDrw;
struct THitRecord;

// One row of the verse list: its label and the index of its verse's first hit.
struct SrchVerseRow
{
    QString text;
    qint32 firstHit = 0;
};

// A verse of a translation as the panel draws it.
struct SrchVerseText
{
    QStringList words;
    QList<qint32> hits;     // indexes into words
    QList<bool> blankAfter; // per word: a blank follows (the translation's joining rule)
};

// A translation column beside the hits: the entry of the translations list it shows.
struct SrchColumnSource
{
    QString shortName;
    QString caption;           // the menu caption, shown as the header's hint
    bool isTranslation = true; // notes files are shown in square brackets
};

// The search-results panel: the hit verses in a list, the hits themselves drawn block by
// block, the current hit and the commands on the results.
class TSrchResults : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxBlocks = 100;
    static constexpr int kMaxColumns = 10;
    static constexpr int kListWidth = 101;
    static constexpr int kRowHeight = 18;
    static constexpr WinColour kLabelColour = 0x800000;
    static constexpr WinColour kSeparatorColour = 0xC0C0C0;

    // `settings` may be null (built-in colours).
    TSrchResults(TSearch &engine, TintLin &intLin, TSettings *settings, QWidget *parent = nullptr);
    ~TSrchResults() override;

    // The layout engine draws interlinear hits in its second bank; without it the main-text
    // words are drawn as plain text.
    void setLayoutEngine(TTxtDrw *txtDrw) { m_txtDrw = txtDrw; }
    // The book table of translation 1..10 (null when none).
    std::function<TCalcpos *(int trnNr)> translationBooks;
    // The words of a verse of translation 1..10, for translation searches and the columns;
    // with `markHits` the indexes of the words that are search hits.
    std::function<SrchVerseText(int trnNr, const TPassageRef &passage, bool markHits)>
        translationVerse;
    // The translations the columns may show, in list order.
    void setColumnSources(const QList<SrchColumnSource> &sources);

    // Copies the options that decide how the hits are drawn from the query of the search.
    void storeOptions(const tSrchQuery &query);
    const tSrchQuery &savedOptions() const { return m_saved; }
    // The match form: its query is handed on by "CV", its grids are emptied with the results.
    void setMatchForm(TFrmSearchText *form);
    // The same for a form made when first needed: `form(true)` makes it, `form(false)` gives
    // it only when it is made.
    void setMatchFormSource(std::function<TFrmSearchText *(bool make)> form);

    // --- Commands ---
    void ShowResults();
    void Flash(bool on);
    void GoToCurrentHit();
    void StepHit(int delta);
    void Clear();
    void ResetForNewText();
    void AddTranslation();
    void RemoveTranslation();
    void ShowInConcordantView();
    void ToggleAllRenderings();
    void CopyVerseList();
    // Target 0 the results panel, 1 the concordant view; `viewQuery` the concordant view's
    // query and `engineQuery` the engine's own (needed for target 1 only).
    void SyncAllRenderings(int target, quint8 modeByte, const tSrchQuery *matchQuery,
                           const tSrchQuery *viewQuery = nullptr,
                           const tSrchQuery *engineQuery = nullptr);
    void Zoom(double factor);

    // --- State ---
    qint32 currentHit() const { return m_current; }
    void setCurrentHit(qint32 hit);
    int columnCount() const { return m_columns; }
    double columnShare() const { return m_share; }
    void setColumns(int count, double share);
    const QList<SrchVerseRow> &verseRows() const { return m_rows; }
    // The clipboard text of CopyVerseList.
    QString verseListText() const;
    // The label of a hit: "BOOK chapter:verse".
    QString hitLabel(const THitRecord &hit, TPassageRef *passage = nullptr) const;
    bool canStepBack() const;
    bool canStepForward() const;
    // Hit index of the block at `y` of the drawing area, -1 none.
    qint32 hitAtY(int y) const;
    // Word position drawn at `pt` of the drawing area (interlinear blocks drawn by the layout
    // engine), -1 none; `rect` gets the word's rectangle. The parsing pop-up asks it, as over
    // the interlinear window.
    qint32 wordAt(const QPoint &pt, QRect *rect = nullptr) const;
    void drawAreaDoubleClicked(int y);
    const QImage &bitmap() const { return m_bitmap; }

    QListWidget *verseList() const { return m_list; }
    QScrollBar *hitScrollBar() const { return m_hitBar; }
    QScrollBar *stepScrollBar() const { return m_stepBar; }
    QCheckBox *allRenderingsBox() const { return m_allRenderings; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *cvButton() const { return m_cv; }
    QWidget *headerPanel() const { return m_header; }
    QWidget *drawArea() const { return m_area; }
    QMenu *listMenu() const { return m_menu; }

    // Redraws the blocks from the hit scroll bar's position.
    void redraw();

Q_SIGNALS:
    // The current hit's passage is to become the main window's passage.
    void passageRequested(const zep::TPassageRef &passage);
    void exportEnabled(bool on);
    void exportRequested();
    void stepButtonsChanged(bool back, bool forward);
    void statusTextChanged(const QString &text);
    void itemLabelChanged(const QString &text);
    // Off when the results are cleared: the main window leaves search-results browse mode.
    void browseModeChanged(bool on);
    void restoreRequested();
    void minimizeRequested();
    // The hits go to the concordant view; `query` has mode byte 2.
    void concordantViewRequested(zep::tSrchQuery *query);
    // The concordant view's "All renderings" box: shown or hidden, and its state (-1 kept).
    void concordantBoxSync(bool shown, int checked);
    void mainWindowToFront();
    // The verse search ran again; the main window redraws its passage.
    void refreshRequested();
    void keyForwarded(int key, Qt::KeyboardModifiers modifiers);
    // The display's search tags on or off.
    void searchTagsChanged(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fillList();
    void listRowChanged(int row);
    void hitBarMoved(int value);
    int rowOfHit(qint32 hit) const;
    int drawBlock(QPainter &p, const THitRecord &hit, int top, int width, int height);
    int drawInterlinear(QPainter &p, const THitRecord &hit, const QRect &body);
    int drawText(QPainter &p, const QStringList &words, const QRect &body,
                 const QList<qint32> &hitWords, const QList<bool> &blankAfter);
    QStringList mainTextVerse(const THitRecord &hit, QList<qint32> *hitWords) const;
    qint32 verseEnd(const THitRecord &hit) const;
    void placeHeaders();
    void updateStepButtons();
    QColor colour(const char *key) const;
    TCalcpos *bookTable() const;

    TSearch &m_engine;
    TintLin &m_intLin;
    TSettings *m_settings;
    TTxtDrw *m_txtDrw = nullptr;
    tSrchQuery m_saved;
    std::function<TFrmSearchText *(bool make)> m_matchForm;
    QList<SrchVerseRow> m_rows;
    QList<SrchColumnSource> m_sources;
    qint32 m_current = -1;
    int m_columns = 0;
    double m_share = 0.0;
    std::array<int, kMaxBlocks + 1> m_blockEnds{};
    struct DrawnWord
    {
        QRect rect;
        qint32 position;
    };
    QList<DrawnWord> m_words; // word cells of the drawn blocks
    QImage m_bitmap;
    QTimer m_flashTimer;
    bool m_filling = false;
    bool m_syncing = false;
    double m_zoom = 1.0;

    QWidget *m_header = nullptr;
    QListWidget *m_list = nullptr;
    QScrollBar *m_hitBar = nullptr;
    QScrollBar *m_stepBar = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_headerRow = nullptr;
    QCheckBox *m_allRenderings = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_remove = nullptr;
    QToolButton *m_clear = nullptr;
    QToolButton *m_cv = nullptr;
    QMenu *m_menu = nullptr;
    std::array<QLabel *, kMaxColumns> m_headers{};
};

} // namespace zep
