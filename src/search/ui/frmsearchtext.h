#pragma once

#include "search/srchquery.h"
#include "textdb/passageref.h"
#include "textdb/transliteration.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zep {

class MessageSink;
class TCalcpos;
class TintLin;
class TSearch;
class TSrchResults;
class TSettings;

// The passage of a place through a book table, verse `verse`, without moving the table's
// current selection (the main window keeps its passage there).
TPassageRef passageAtPosition(const TCalcpos &books, qint32 position, qint16 verse);

// Text of sublinear `slot` as it is shown: every byte through the slot's character map, and
// the main text (slot 0) in its script (transliteration, final sigma).
QString sublinearDisplayText(const TintLin &intLin, int slot, const QByteArray &text,
                             const ScriptOptions &mainText = {});
// A word of a translation's index as shown: without its formatting codes.
QString translationWordText(const QByteArray &word);
// A row's identifier (its help page, its files): the slot's id, else its file name without
// extension. Users read rows under Tsubl::caption().
QString sublinearId(const TintLin &intLin, int slot);

// The word-list match form: the entries found for every word cell, which of them to keep,
// their counts in the search range, then the verse search or the concordant view.
class TFrmSearchText : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 16;

    TFrmSearchText(TSearch &engine, TintLin &intLin, MessageSink &messages,
                   QWidget *parent = nullptr);
    ~TFrmSearchText() override;

    // The query of the search; it lives as long as the form.
    tSrchQuery Query;
    // Logic mode chosen in the search form, taken by Count and Search.
    quint8 LogicMode = 0;

    void setResultsPanel(TSrchResults *results) { m_results = results; }
    // Short name of translation 1..10 (the grid's column header).
    std::function<QString(int trnNr)> translationName;
    // How the main text is shown now (transliteration, final sigma); unset: as stored.
    std::function<ScriptOptions()> mainTextScript;

    // Before the word-list search: grids emptied, captions reset, columns for the kind.
    void Prepare(bool interlinear);
    // After the word-list search of cell 1..10: one row per found item, all selected.
    void Fill(int cell);
    // Every searched cell filled, unused tabs hidden, the first tab shown.
    void FillAll();
    // Tab caption of a cell from its count and first-row pattern.
    void setCellCaption(int cell, int count, const QByteArray &pattern, int row);
    void Count(int cell);
    // "&Search" with the mode byte of the action that started it (4 the form's own button).
    void Search(quint8 modeByte = 4);
    void CView();
    // Every grid reduced to one empty row (another main text became active).
    void clearGrids();
    // Selects every row of every grid.
    void selectAll();

    // --- Range ---
    void setRange(const QString &start, const QString &end);
    QString rangeStart() const;
    QString rangeEnd() const;
    // Sets the range to the first and last passage of the text searched.
    void setAllBooks();
    bool rangeValid() const;

    // The count cell of item `item` (1-based) of cell `cell`.
    QString countText(int cell, int item) const;
    // Enables "All renderings" and "C.View" for interlinear searches.
    void setInterlinear(bool on);
    void setCombineShown(bool shown);

    QTabWidget *tabs() const { return m_tabs; }
    QTableWidget *grid(int cell) const; // cell 1..10
    QCheckBox *allRenderingsBox() const { return m_allRenderings; }
    QCheckBox *allBooksBox() const { return m_allBooks; }
    // Whether start..end covers the whole of the interlinear text; none when the range is not
    // valid there (then a range typed into the form leaves "all books" as it is).
    static std::optional<bool> wholeTextRange(const TintLin &intLin, const QString &start,
                                              const QString &end);
    QComboBox *combineBox() const { return m_combine; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *cviewButton() const { return m_cview; }
    QLineEdit *rangeStartEdit() const { return m_rangeStart; }
    QLineEdit *rangeEndEdit() const { return m_rangeEnd; }

Q_SIGNALS:
    void resultsRestoreRequested();
    void resultsMinimizeRequested();
    void concordantRestoreRequested();
    // The main window enters search-results browse mode.
    void browseModeRequested();
    void searchTagsChanged(bool on);
    // The concordant view takes `query` and collects from word cell `cell` (0-based tab).
    void concordantViewRequested(zep::tSrchQuery *query, int cell);
    // A click on a range text: the main window's passage menu picks a passage into it.
    void passageMenuRequested(QLineEdit *target);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutColumns(QTableWidget *g) const;
    QList<int> sublinearColumns() const;
    bool copySelection();
    void clearResults();
    QString passageAt(qint32 position) const;
    static QString interlinearPassageAt(const TintLin &intLin, qint32 position);
    static bool interlinearRangeValid(const TintLin &intLin, const QString &start,
                                      const QString &end);
    QString firstPassage() const;
    QString lastPassage() const;
    void rangeEdited();
    void showCounts(int cell);

    TSearch &m_engine;
    TintLin &m_intLin;
    MessageSink &m_messages;
    TSrchResults *m_results = nullptr;
    bool m_interlinear = true;

    QTabWidget *m_tabs = nullptr;
    std::array<QTableWidget *, kMaxWordCells> m_grids{};
    QCheckBox *m_allRenderings = nullptr;
    QCheckBox *m_allBooks = nullptr;
    QComboBox *m_combine = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_cview = nullptr;
    QLineEdit *m_rangeStart = nullptr;
    QLineEdit *m_rangeEnd = nullptr;
};

} // namespace zep
