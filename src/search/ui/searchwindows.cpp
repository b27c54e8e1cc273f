#include "search/ui/searchwindows.h"

#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/srchresults.h"

#include "app/settings.h"
#include "help/ui/helpwindow.h"
#include "search/search.h"
#include "search/wordgpsource.h"
#include "textdb/calcpos.h"
#include "textdb/passageref.h"
#include "textdb/wordgp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace zep {

// A translation's book table and verse reader of the windows' own.
struct SearchWindows::TrnReader
{
    TCalcpos books;
    TWordGP text;
    bool open = false;

    TrnReader(int slot, const QString &dir, const QString &name) : text(slot, books)
    {
        books.setDir(dir);
        books.setName(name);
        text.setDir(dir);
        text.setName(name);
        open = books.Init() == 0 && text.init();
    }
};

SearchWindows::SearchWindows(TintLin &intLin, TSettings *settings, MessageSink &messages,
                             QWidget *mainWindow)
    : QObject(mainWindow), m_engine(std::make_unique<TSearch>(intLin, messages)), m_intLin(intLin),
      m_settings(settings), m_messages(messages), m_mainWindow(mainWindow)
{
    // The results panel is reparented into its dock; the forms stay on top of the window.
    m_results = new TSrchResults(*m_engine, intLin, settings, mainWindow);
    m_results->setMatchFormSource([this](bool make) { return make ? matchForm() : m_match; });
    m_engine->setQuery(&m_earlyQuery);

    connect(m_results, &TSrchResults::searchTagsChanged, this, &SearchWindows::searchTagsChanged);
    connect(m_results, &TSrchResults::browseModeChanged, this, [this](bool on) {
        if (!on)
            Q_EMIT searchTagsChanged(false);
    });
    m_engine->ResultReady = [this] { m_results->ShowResults(); };

    m_status = new QLabel(mainWindow);
    m_status->setObjectName(QStringLiteral("lblSearchStatus"));
    m_status->setMargin(4);
    m_item = new QLabel(mainWindow);
    m_item->setObjectName(QStringLiteral("lblSearchItem"));
    m_item->setMargin(4);
    m_item->setToolTip(QStringLiteral("First hit shown in the search results"));
    connect(m_results, &TSrchResults::statusTextChanged, m_status, &QLabel::setText);
    connect(m_results, &TSrchResults::itemLabelChanged, m_item, &QLabel::setText);
    m_engine->StatusChanged = [this](const QString &text) { m_status->setText(text); };
}

TFrmSearchText *SearchWindows::matchForm()
{
    makeForms();
    return m_match;
}

TFrmSearch *SearchWindows::searchForm()
{
    makeForms();
    return m_form;
}

void SearchWindows::whenFormsMade(FormsWork wire)
{
    if (formsMade())
        wire(*m_match, *m_form);
    else
        m_formsWork.push_back(std::move(wire));
}

void SearchWindows::makeForms()
{
    if (formsMade())
        return;
    m_match = new TFrmSearchText(*m_engine, m_intLin, m_messages, m_mainWindow);
    m_form = new TFrmSearch(*m_engine, m_intLin, *m_match, m_messages, m_mainWindow);
    m_match->hide();
    m_form->hide();
    m_match->setResultsPanel(m_results);
    m_form->setResultsPanel(m_results);
    // What was searched without the forms stays the query.
    m_match->Query = m_earlyQuery;
    if (m_engine->query() == &m_earlyQuery)
        m_engine->setQuery(&m_match->Query);

    connect(m_match, &TFrmSearchText::searchTagsChanged, this, &SearchWindows::searchTagsChanged);
    connect(m_form, &TFrmSearch::logicModeChanged, m_match,
            [this](int mode) { m_match->LogicMode = quint8(std::max(0, mode)); });

    // "&Assist" and a click on a row name open the help on what the row holds and takes.
    auto rowHelp = [this](int row) {
        showHelpPage(m_form, QStringLiteral("SearchRows.html#") + rowHelpAnchor(row));
    };
    connect(m_form, &TFrmSearch::assistRequested, this, [rowHelp](int row, int) { rowHelp(row); });
    connect(m_form, &TFrmSearch::infoRequested, this,
            [rowHelp](int row, const QString &) { rowHelp(row); });
    connect(m_form, &TFrmSearch::foldingChanged, this, [this](const TextFolding &f) {
        if (m_settings) {
            m_settings->IgnoreAccents = f.ignoreAccents;
            m_settings->IgnorePoints = f.ignorePoints;
        }
    });

    // The engine already searches with the folding given last; the forms only show it.
    const TextFolding folding = m_engine->Folding;
    const std::vector<FormsWork> work = std::exchange(m_formsWork, {});
    for (const FormsWork &w : work)
        w(*m_match, *m_form);
    m_engine->Folding = folding;
}

QString SearchWindows::rowHelpAnchor(int row) const
{
    if (row <= 0)
        return QStringLiteral("main");
    return sublinearId(m_intLin, row);
}

void SearchWindows::textChanged(bool newMainText, bool switchOffered, bool newTestament)
{
    if (newMainText && m_results->savedOptions().Interlinear) {
        m_results->ResetForNewText();
        m_status->clear();
        m_item->clear();
    }
    std::optional<TextFolding> folding;
    if (m_settings) {
        folding = TextFolding{m_settings->IgnoreAccents, m_settings->IgnorePoints};
        m_engine->Folding = *folding;
    }
    whenFormsMade([folding, switchOffered, newTestament](TFrmSearchText &, TFrmSearch &form) {
        if (folding)
            form.setFolding(*folding);
        form.LayoutGrid();
        form.setSwitchOffered(switchOffered, newTestament);
    });
}

SearchWindows::~SearchWindows()
{
    if (!parent()) { // without a main window the windows and labels are ours to free
        delete m_form;
        delete m_match;
        delete m_results;
        delete m_status;
        delete m_item;
    }
}

namespace {

void placeForm(QWidget *w, const FormPlace &f)
{
    if (f.width > 0 && f.height > 0)
        w->setGeometry(f.left, f.top, f.width, f.height);
}

FormPlace formPlace(const QWidget *w)
{
    const QRect r = w->geometry();
    return {r.left(), r.top(), r.width(), r.height(), w->isVisible() ? 2 : 0};
}

} // namespace

void SearchWindows::loadState(const TSettings &settings)
{
    const FormPlace searchPlace = settings.forms[FormSearch];
    const FormPlace matchPlace = settings.forms[FormTrnSearch];
    const auto history = settings.searchHistory;
    const int logicMode = std::clamp(int(settings.SrchLogicMode), 0, 2);
    const QString rangeStart = FormatPassage(settings.searchRangeStart);
    const QString rangeEnd = FormatPassage(settings.searchRangeEnd);
    const TextFolding folding{settings.IgnoreAccents, settings.IgnorePoints};
    m_engine->Folding = folding;
    // "All books" follows the range on the text loaded now, not on the one loaded when the
    // form is made.
    const bool deferred = !formsMade();
    const std::optional<bool> whole =
        TFrmSearchText::wholeTextRange(m_intLin, rangeStart, rangeEnd);
    whenFormsMade([=](TFrmSearchText &match, TFrmSearch &form) {
        placeForm(&form, searchPlace);
        placeForm(&match, matchPlace);
        form.loadHistory(history);
        form.logicBox()->setCurrentIndex(logicMode);
        match.LogicMode = quint8(form.logicBox()->currentIndex());
        const bool allBooks = match.allBooksBox()->isChecked();
        match.setRange(rangeStart, rangeEnd);
        if (deferred)
            match.allBooksBox()->setChecked(whole.value_or(allBooks));
        form.setFolding(folding);
        form.LayoutGrid();
    });
}

void SearchWindows::saveState(TSettings &settings)
{
    // Forms never opened are made here, so that what is written is what they hold.
    TFrmSearchText *match = matchForm();
    TFrmSearch *form = searchForm();
    settings.forms[FormSearch] = formPlace(form);
    settings.forms[FormTrnSearch] = formPlace(match);
    settings.searchHistory = form->historyValues();
    settings.SrchLogicMode = std::max(0, form->logicBox()->currentIndex());
    if (const std::optional<TPassageRef> a = ParsePassage(match->rangeStart()))
        settings.searchRangeStart = settingsPassage(a->Bks, a->Chapter, a->Verse);
    if (const std::optional<TPassageRef> b = ParsePassage(match->rangeEnd()))
        settings.searchRangeEnd = settingsPassage(b->Bks, b->Chapter, b->Verse);
}

SearchWindows::TrnReader *SearchWindows::reader(int trnNr)
{
    openPendingTranslations();
    if (trnNr < 1 || trnNr > int(m_readers.size()))
        return nullptr;
    TrnReader *r = m_readers[size_t(trnNr - 1)].get();
    return r && r->open ? r : nullptr;
}

void SearchWindows::openTranslations(const QString &programDir, const QStringList &names)
{
    m_names = names.mid(0, 10);
    m_sources.clear();
    m_readers.clear();
    m_root = programDir;
    if (!m_root.isEmpty() && !m_root.endsWith(u'/'))
        m_root += u'/';
    m_openPending = true;
    QList<SrchColumnSource> columns;
    for (const QString &name : std::as_const(m_names))
        columns.append({name, name, true});
    m_engine->Translations = [this](int nr) -> TranslationSearchSource * {
        openPendingTranslations();
        if (nr < 1 || nr > int(m_sources.size()))
            return nullptr;
        WordGPSearchSource *s = m_sources[size_t(nr - 1)].get();
        return s->isOpen() ? s : nullptr;
    };
    m_results->translationBooks = [this](int nr) -> TCalcpos * {
        TrnReader *r = reader(nr);
        return r ? &r->books : nullptr;
    };
    m_results->translationVerse = [this](int nr, const TPassageRef &p, bool markHits) {
        SrchVerseText out;
        TrnReader *r = reader(nr);
        if (!r)
            return out;
        if (markHits)
            r->text.setHitTest([this](qint32 place) { return m_engine->Map.test(place); });
        const bool found = r->text.GoToPassage(p);
        if (found)
            r->text.ReadVerse();
        r->text.setHitTest({});
        if (!found ||
            r->text.verseWords() == QList<QByteArray>{QByteArrayLiteral("error empty string")})
            return out;
        const QList<QByteArray> &words = r->text.verseWords();
        for (qsizetype i = 0; i < words.size(); ++i) {
            QByteArray w = words[i];
            out.blankAfter.append(i + 1 < words.size() && !joinsWithoutBlank(w, words[i + 1]));
            // Hits come back wrapped in '@'; control bytes are formatting, not letters.
            const bool hit = markHits && w.size() >= 2 && w.startsWith('@') && w.endsWith('@');
            if (hit)
                w = w.mid(1, w.size() - 2);
            w.removeIf([](char c) { return quint8(c) < 32; });
            if (hit)
                out.hits.append(qint32(out.words.size()));
            out.words.append(QString::fromLatin1(w));
        }
        return out;
    };
    m_results->setColumnSources(columns);
    const QStringList shown = m_names;
    whenFormsMade([this, shown](TFrmSearchText &match, TFrmSearch &form) {
        match.translationName = [this](int nr) { return m_names.value(nr - 1); };
        form.setTranslations(shown);
    });
}

void SearchWindows::openPendingTranslations()
{
    if (!m_openPending)
        return;
    m_openPending = false;
    for (int i = 0; i < m_names.size(); ++i) {
        const QString dir = m_root + m_names[i] + QStringLiteral(".t/");
        m_sources.push_back(std::make_unique<WordGPSearchSource>(dir, m_names[i]));
        m_readers.push_back(std::make_unique<TrnReader>(i + 1, dir, m_names[i]));
    }
}

void SearchWindows::showSearchForm(int page)
{
    makeForms();
    m_form->setPage(page);
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
}

} // namespace zep
