#pragma once

#include <QObject>

#include <QStringList>

#include "search/srchquery.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QWidget;

namespace zep {

class MessageSink;
class TFrmSearch;
class TFrmSearchText;
class TintLin;
class TSearch;
class TSettings;
class TSrchResults;
class WordGPSearchSource;

// The search engine with its three windows, wired to each other: the results panel (to be
// docked by the main window), made at once, and the match form and the search form (tool
// windows over `mainWindow`), made together when first asked for, so that a start does not
// wait for them. What concerns the main window stays as signals of the three widgets.
class SearchWindows : public QObject
{
    Q_OBJECT

public:
    SearchWindows(TintLin &intLin, TSettings *settings, MessageSink &messages, QWidget *mainWindow);
    ~SearchWindows() override;

    TSearch &engine() { return *m_engine; }
    TSrchResults *results() const { return m_results; }
    // The forms, made at the first call with everything they were given until then.
    TFrmSearchText *matchForm();
    TFrmSearch *searchForm();
    bool formsMade() const { return m_form != nullptr; }
    // Runs `wire` once the forms are made (at once when they are), in the order of the calls
    // and of the settings given to the forms meanwhile.
    void whenFormsMade(std::function<void(TFrmSearchText &match, TFrmSearch &form)> wire);

    // Start-up: the history, the logic mode and the search range from the settings.
    void loadState(const TSettings &settings);
    // Exit: the same back into the settings (the settings writer stores them).
    void saveState(TSettings &settings);

    // Opens the translations `names` (slots 1..10) of the program directory for the search:
    // the engine searches them, the results panel labels and draws their verses, the forms
    // list them. The windows read them through their own readers, so the readers that show
    // the translations elsewhere never move. The forms list the names at once; the files are
    // opened by openPendingTranslations(), or by the first search or verse that needs them.
    void openTranslations(const QString &programDir, const QStringList &names);
    // Opens the files openTranslations() named, if not yet done (start-up calls it once the
    // main window is drawn, so the first screen does not wait for them).
    void openPendingTranslations();

    // Shows the search form on the given page (0 "Translation", 1 "Interlinear").
    void showSearchForm(int page);

    // The main text, a preset or the sublinears changed: the grid is laid out again, the
    // folding options come from the settings, and results of the interlinear that was
    // there before are reset when the main text is another one. "switch" is offered when a
    // preset of the other testament exists; `newTestament` is the testament loaded now.
    void textChanged(bool newMainText, bool switchOffered, bool newTestament);

    // The search's status text ("12 found in 9 verses") and the first hit drawn, for the
    // main window's tool bar.
    QLabel *statusLabel() const { return m_status; }
    QLabel *itemLabel() const { return m_item; }

Q_SIGNALS:
    // The display's search tags on or off.
    void searchTagsChanged(bool on);

private:
    using FormsWork = std::function<void(TFrmSearchText &, TFrmSearch &)>;
    struct TrnReader;
    void makeForms();
    TrnReader *reader(int trnNr);
    QString rowHelpAnchor(int row) const;

    std::unique_ptr<TSearch> m_engine;
    std::vector<std::unique_ptr<WordGPSearchSource>> m_sources;
    std::vector<std::unique_ptr<TrnReader>> m_readers;
    QStringList m_names;
    QString m_root;
    bool m_openPending = false;
    TintLin &m_intLin;
    TSettings *m_settings = nullptr;
    MessageSink &m_messages;
    QWidget *m_mainWindow = nullptr;
    std::vector<FormsWork> m_formsWork; // what waits for the forms
    tSrchQuery m_earlyQuery;            // the engine's query until the match form holds it
    QLabel *m_status = nullptr;
    QLabel *m_item = nullptr;
    TSrchResults *m_results = nullptr;
    TFrmSearchText *m_match = nullptr;
    TFrmSearch *m_form = nullptr;
};

} // namespace zep
