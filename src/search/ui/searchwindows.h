#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace zep {

class MessageSink;
class TFrmSearch;
class TFrmSearchText;
class TintLin;
class TSearch;
class TSettings;
class TSrchResults;

// The search engine with its three windows, created once at start-up and wired to each
// other: the results panel (to be docked by the main window), the match form and the search
// form (tool windows over `mainWindow`). What concerns the main window stays as signals of
// the three widgets.
class SearchWindows : public QObject
{
    Q_OBJECT

public:
    SearchWindows(TintLin &intLin, TSettings *settings, MessageSink &messages, QWidget *mainWindow);
    ~SearchWindows() override;

    TSearch &engine() { return *m_engine; }
    TSrchResults *results() const { return m_results; }
    TFrmSearchText *matchForm() const { return m_match; }
    TFrmSearch *searchForm() const { return m_form; }

    // Start-up: the history, the logic mode and the search range from the settings.
    void loadState(const TSettings &settings);
    // Exit: the same back into the settings (the settings writer stores them).
    void saveState(TSettings &settings) const;

    // Shows the search form on the given page (0 "Translation", 1 "Interlinear").
    void showSearchForm(int page);

Q_SIGNALS:
    // The display's search tags on or off.
    void searchTagsChanged(bool on);

private:
    std::unique_ptr<TSearch> m_engine;
    TSrchResults *m_results = nullptr;
    TFrmSearchText *m_match = nullptr;
    TFrmSearch *m_form = nullptr;
};

} // namespace zep
