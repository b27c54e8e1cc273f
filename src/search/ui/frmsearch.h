#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "search/srchquery.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QHBoxLayout;

namespace zep {

class MessageSink;
class TFrmSearchText;
class TintLin;
class TSearch;
class TSrchResults;
struct tSrchQuery;

// One query of the translation search history.
struct THistSrchItem
{
    quint8 TrnIndex = 0; // index of the translation in the list
    QString Tag = QStringLiteral("trn");
    QString TrnName; // at most 50 characters
    QString Text;

    bool operator==(const THistSrchItem &o) const = default;
};

// A stored history value: the tag (3 characters), the translation name, an at sign and the
// query text. A value without an at sign is all query text.
THistSrchItem parseHistoryValue(const QString &value);
QString historyValue(const THistSrchItem &item);

// The drop-down of earlier queries under the query line.
class TfrmHistory : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmHistory(QWidget *parent = nullptr);
    // Shows `items` under `anchor`, `width` wide and as high as the items.
    void popup(const QList<THistSrchItem> &items, QWidget *anchor, int width);
    QListWidget *list() const { return m_list; }
    // Takes item `row` as the choice and closes.
    void choose(int row);

Q_SIGNALS:
    void chosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *m_list = nullptr;
};

// The search form: a translation query line with its history, or a grid of word cells by
// sublinear rows; its buttons start the search, the match form or the concordant view.
class TFrmSearch : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWordCells = 10;
    static constexpr int kNameColumnWidth = 100;
    static constexpr int kCellColumnWidth = 50;
    static constexpr int kMaxHistory = 10;

    TFrmSearch(TSearch &engine, TintLin &intLin, TFrmSearchText &matchForm, MessageSink &messages,
               QWidget *parent = nullptr);
    ~TFrmSearch() override;

    void setResultsPanel(TSrchResults *results) { m_results = results; }
    // The main text's script options (transliteration typed in Latin letters).
    std::function<ScriptOptions()> MainTextScript;
    // The loaded translations, listed in slot order (the first is selected).
    void setTranslations(const QStringList &names);
    QStringList translations() const { return m_translations; }
    // Rows for the loaded sublinears (the main text first) and the alphabet bar; again when
    // the main text or its sublinears change.
    void LayoutGrid();
    // "switch" is offered when a second main text is configured; `newTestament` is the
    // testament loaded now.
    void setSwitchOffered(bool offered, bool newTestament);

    // --- History ---
    // Reads the stored values ("SearchHistory" keys 0..9, empty ones already skipped).
    void loadHistory(const QStringList &values);
    // The first ten items as stored values.
    QStringList historyValues() const;
    const QList<THistSrchItem> &history() const { return m_history; }
    // Inserts the current translation and query line at the top unless already listed.
    void addToHistory();
    void showHistory();
    void chooseHistory(int row);

    // --- Searching ---
    // Starts a search and returns the number of word cells searched (0: none started).
    int StartSearch();
    void Search();
    void AdvSearch();
    void CView();

    // Pages: 0 "Translation", 1 "Interlinear".
    void setPage(int page);
    int page() const;
    bool interlinearPage() const { return page() == 1; }

    QTabWidget *pages() const { return m_pages; }
    QListWidget *translationList() const { return m_trnList; }
    QLineEdit *queryLine() const { return m_query; }
    QTableWidget *grid() const { return m_grid; }
    QCheckBox *caseSensBox() const { return m_caseSens; }
    QComboBox *logicBox() const { return m_logic; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *advSearchButton() const { return m_adv; }
    QPushButton *cviewButton() const { return m_cview; }
    QPushButton *switchButton() const { return m_switch; }
    QPushButton *assistButton() const { return m_assist; }
    QWidget *alphabetBar() const { return m_alphabet; }
    QCheckBox *ignoreAccentsBox() const { return m_ignoreAccents; }
    QCheckBox *ignorePointsBox() const { return m_ignorePoints; }
    // "Ignore accents" and "Ignore points"; setting them also sets the engine's folding.
    TextFolding folding() const;
    void setFolding(const TextFolding &folding);
    // The row has an assistant file (display name + ".wzd" with key "1" in "wizard").
    bool hasAssistant(int row) const;
    QString assistFile(int row) const;
    TfrmHistory *historyPopup() const { return m_historyPopup; }
    // The query text typed into word cell `cell` (1..10), row `row`.
    void setCellText(int cell, int row, const QString &text);
    // Appends an alphabet character to the query line or the current grid cell.
    void insertCharacter(const QString &text);

Q_SIGNALS:
    void concordantRestoreRequested();
    void resultsMinimizeRequested();
    // The concordant view collects from word cell 1 of `query` and fills.
    void concordantViewRequested(zep::tSrchQuery *query, int cell);
    void switchTestamentRequested();
    // "&Adv.Search" opened the match form: the concordant view disables its "All renderings"
    // box when its query came from the match form (mode byte 4).
    void advancedSearchOpened();
    void assistRequested(int row, int cell);
    // A click on the name of row `row`: the database information on it, `html` its title as a
    // link.
    void infoRequested(int row, const QString &html);
    void helpRequested(const QString &page);
    void keyForwarded(int key, Qt::KeyboardModifiers modifiers);
    void logicModeChanged(int mode);
    // The user switched "Ignore accents" or "Ignore points".
    void foldingChanged(const zep::TextFolding &folding);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitRowsInView();
    void pageChanged();
    void buildAlphabet(int row);
    void updateAssist();
    void widenColumn(int column);
    int wordListSearchAll();
    QList<QueryRowForm> rowForms() const;
    void commitOpenEditor();
    // What is typed in word cells 1..`cells`: one list per cell, one text per grid row.
    QList<QStringList> typedCells(int cells) const;
    void updateFoldingBoxes();

    TSearch &m_engine;
    TintLin &m_intLin;
    TFrmSearchText &m_match;
    MessageSink &m_messages;
    TSrchResults *m_results = nullptr;
    QStringList m_translations;
    QList<THistSrchItem> m_history;
    bool m_switchOffered = false;

    QTabWidget *m_pages = nullptr;
    QListWidget *m_trnList = nullptr;
    QLineEdit *m_query = nullptr;
    QToolButton *m_historyButton = nullptr;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_caseSens = nullptr;
    QComboBox *m_logic = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_adv = nullptr;
    QPushButton *m_cview = nullptr;
    QPushButton *m_switch = nullptr;
    QPushButton *m_assist = nullptr;
    QCheckBox *m_ignoreAccents = nullptr;
    QCheckBox *m_ignorePoints = nullptr;
    QWidget *m_alphabet = nullptr;
    QHBoxLayout *m_alphabetLayout = nullptr;
    int m_alphabetSlot = -1; // whose letters the bar shows
    TfrmHistory *m_historyPopup = nullptr;
};

} // namespace zep
