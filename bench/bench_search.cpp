// Search speed on the default data, one case family over a table of searches: interlinear rows
// and translations, every logic mode, frequent and rare first words, 1 to 5 cells. Each case
// runs twice: "steady" repeats the search on one engine, "first" is the first search of a
// fresh engine (made a moment before, its load-time indexes given the time a user takes to
// type). Each time is set against a floor measured in the same run: one pass over the same
// word-code stream testing every code against the bit set of the case's first cell.
//
// The data is looked for in ZEP_BENCH_PROGRAM_DIR when set, else in the per-user data
// directory. Without it the program says so and exits successfully.

#include "core/appdirs.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "search/search.h"
#include "search/searchcommand.h"
#include "search/wordgpsource.h"
#include "textdb/bytes.h"
#include "textdb/intlin.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace zep;

namespace {

constexpr double kGoal = 3.0;

// A main text loaded with every sublinear it has, as the program loads it.
struct Text
{
    TintLin lin;
    RecordingMessageSink sink;
};

struct Translation
{
    std::unique_ptr<WordGPSearchSource> source;
    QList<quint16> codes; // its word-code file, for the floor
};

QString g_programDir;
std::map<QString, std::unique_ptr<Text>> g_texts;
std::map<QString, Translation> g_translations;

bool loadText(Text &t, const QString &name, const AppDirs &dirs)
{
    t.lin.InterlinearDir = dirs.interlinearDir;
    t.lin.setMainText(name);
    const QStringList subs = QDir(t.lin.DataDir).entryList({QStringLiteral("*.wl")}, QDir::Files);
    t.lin.Wl.count = quint8(qMin<qsizetype>(subs.size() + 1, kMaxWordLists));
    for (int i = 1; i < t.lin.Wl.count; ++i)
        t.lin.Wl.slot(i).fileName = subs[i - 1];
    return t.lin.ReadGroundStream() && t.lin.LoadAtStartUp(t.sink);
}

TranslationSearchSource *openTranslation(const QString &name)
{
    auto it = g_translations.find(name);
    if (it != g_translations.end())
        return it->second.source.get();
    Translation tr;
    tr.source =
        std::make_unique<WordGPSearchSource>(g_programDir + name + QStringLiteral(".t/"), name);
    if (!tr.source->isOpen())
        return nullptr;
    QByteArray bytes;
    if (!readWholeFile(tr.source->wordCodeFile(), bytes))
        return nullptr;
    ByteReader r(bytes);
    while (r.remaining() >= 2)
        tr.codes.append(r.u16());
    return g_translations.emplace(name, std::move(tr)).first->second.source.get();
}

// One search of the table, as the tool's `search` takes it; `--text NAME` picks the main text.
struct Case
{
    std::string name;
    QStringList args;
    Text *text = nullptr;
    bool first = false;
};

// Sets `engine` up for the case; false when the search cannot run.
bool prepare(const Case &c, TSearch &engine, tSrchQuery &query, const QList<quint16> *&codes)
{
    TranslationSearchSource *source = nullptr;
    if (prepareSearchCommand(c.args, c.text->lin, c.text->sink, openTranslation, engine, query,
                             source) != 0)
        return false;
    codes = &c.text->lin.Gs.codes();
    for (auto &[name, tr] : g_translations)
        if (tr.source.get() == source)
            codes = &tr.codes;
    return true;
}

// Where the time of the timed searches went: the word-list stage and the verse search.
double g_wordListNs = 0, g_verseNs = 0;
void search(TSearch &engine)
{
    const auto t0 = std::chrono::steady_clock::now();
    engine.WordListSearchAll();
    engine.KeepAllFound();
    const auto t1 = std::chrono::steady_clock::now();
    engine.VerseSearch(true);
    const auto t2 = std::chrono::steady_clock::now();
    g_wordListNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    g_verseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
}

// One pass over the codes testing each against the bit set.
qint64 floorPass(const std::vector<std::uint64_t> &bits, const QList<quint16> &codes)
{
    qint64 n = 0;
    const quint16 *c = codes.constData();
    const qsizetype end = codes.size();
    const std::uint64_t *b = bits.data();
    for (qsizetype i = 0; i < end; ++i)
        n += (b[c[i] >> 6] >> (c[i] & 63)) & 1;
    return n;
}

// The best of many passes against the first cell's entries.
double floorNs(const TSearch &engine, const QList<quint16> &codes)
{
    std::vector<std::uint64_t> bits(65536 / 64, 0);
    const TSrchList &first = engine.SearchLists.Lists[0];
    for (int i = 1; i <= first.count(); ++i)
        bits[first.item(i).EntryId >> 6] |= std::uint64_t(1) << (first.item(i).EntryId & 63);
    double best = 1e300;
    for (int rep = 0; rep < 30; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(floorPass(bits, codes));
        best = std::min(
            best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    return best;
}

struct Result
{
    double ms = 0;
    double floorMs = 0;
    QString status;
};
std::map<std::string, Result> g_results;

double elapsedNs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - since)
        .count();
}

void BM_Search(benchmark::State &state, const Case &c)
{
    Text &t = *c.text;
    TSearch warm(t.lin, t.sink);
    tSrchQuery warmQuery;
    const QList<quint16> *codes = nullptr;
    if (!prepare(c, warm, warmQuery, codes)) {
        state.SkipWithError("the search cannot run");
        return;
    }
    search(warm);
    const double floor = floorNs(warm, *codes);
    double total = 0;
    g_wordListNs = g_verseNs = 0;
    QString status;
    if (c.first) {
        for (auto _ : state) {
            state.PauseTiming();
            auto fresh = std::make_unique<TSearch>(t.lin, t.sink);
            tSrchQuery query;
            prepare(c, *fresh, query, codes);
            fresh->PrepareIndexes(); // as the program does once its text is loaded
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            search(*fresh);
            total += elapsedNs(t0);
            state.PauseTiming();
            status = fresh->StatusText();
            fresh.reset();
            state.ResumeTiming();
        }
    } else {
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            search(warm);
            total += elapsedNs(t0);
        }
        status = warm.StatusText();
    }
    const double each = total / double(state.iterations());
    state.counters["ms"] = each / 1e6;
    state.counters["wordlist_ms"] = g_wordListNs / double(state.iterations()) / 1e6;
    state.counters["verses_ms"] = g_verseNs / double(state.iterations()) / 1e6;
    state.counters["floor_ms"] = floor / 1e6;
    state.counters["x_floor"] = floor > 0 ? each / floor : 0;
    state.SetLabel(status.toStdString());
    g_results[c.name] = {each / 1e6, floor / 1e6, status};
}

// The searches of the table; every line runs in the three logic modes.
const char *const kPerMode[] = {
    "--cell strong=G3588",
    "--cell strong=G3588 --cell strong=G5207 --cell strong=G3588",
    "--cell strong=G3588 --cell strong=G5207 --cell strong=G3588 --cell strong=G444",
    ("--cell strong=G2532 --cell strong=G3588 --cell strong=G2316 --cell strong=G2532 "
     "--cell strong=G3588"),
    "--cell strong=G3056 --cell strong=G2316",
    "--cell TL_KJV=the* --cell TL_KJV=son*",
    "--cell SBLGNT=λογ*",
    "--text WLC --cell WLC=ב*",
    "--cell Lemma=λόγος --cell strong=G2316",
    "--text WLC --cell strong=H3068 --cell strong=H430 --cell strong=H3478",
    "--text WLC --cell strong=H853 --cell strong=H776",
    "--text WLC --cell TL_KJV=and* --cell strong=H559",
    "--text WLC --cell TL_KJV=light*",
    "--translation KJV|son of man",
    "--translation KJV|love* God",
    "--translation KJV|the LORD",
    "--translation WEB|in the beginning",
    "--translation KJV|the LORD|--case",
};
const char *const kOnce[] = {
    "--cell strong=G3588 --all-renderings",
    "--cell TL_KJV=love* --range JHN~1:1 JHN~21:25",
    "--text WLC --cell TL_KJV=light --range GEN~1:1 GEN~50:26",
};

// The arguments of a table line: words split at blanks, except that "|" separates the
// translation's query line (which holds blanks) from the options around it; "~" in a passage
// stands for its blank.
QStringList argumentsOf(const QString &line)
{
    QStringList args;
    const QStringList parts = line.split(QLatin1Char('|'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i == 1)
            args << parts[i];
        else
            args << parts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    for (QString &a : args)
        a.replace(QLatin1Char('~'), QLatin1Char(' '));
    return args;
}

std::vector<Case> tableOfCases()
{
    // The logic mode goes after the arguments: at the end of the line it would become part
    // of a translation's query line.
    std::vector<std::pair<QString, QString>> lines; // the line, its logic mode
    for (const char *mode : {"phrase", "inorder", "noorder"})
        for (const char *l : kPerMode)
            lines.emplace_back(QString::fromUtf8(l), QLatin1String(mode));
    for (const char *l : kOnce)
        lines.emplace_back(QString::fromUtf8(l), QString());
    std::vector<Case> cases;
    for (const auto &[text, mode] : lines) {
        const QString line = mode.isEmpty() ? text : text + QStringLiteral(" --logic ") + mode;
        QStringList args = argumentsOf(text);
        if (!mode.isEmpty())
            args << QStringLiteral("--logic") << mode;
        QString textName = QStringLiteral("SBLGNT");
        const qsizetype t = args.indexOf(QStringLiteral("--text"));
        if (t >= 0) {
            textName = args[t + 1];
            args.remove(t, 2);
        }
        auto it = g_texts.find(textName);
        if (it == g_texts.end())
            continue;
        for (bool first : {false, true}) {
            Case c;
            c.name = QString(line)
                         .replace(QLatin1Char('|'), QLatin1Char(' '))
                         .replace(QLatin1Char('~'), QLatin1Char(' '))
                         .toStdString() +
                     (first ? " [first]" : "");
            c.args = args;
            c.text = it->second.get();
            c.first = first;
            cases.push_back(c);
        }
    }
    return cases;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QString dir = qEnvironmentVariable("ZEP_BENCH_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = AppDirs::userDataProgramDir();
    const AppDirs dirs = AppDirs::fromProgramDir(dir);
    g_programDir = dirs.programDir;
    if (!QFileInfo(dirs.interlinearDir).isDir()) {
        std::printf("bench_search skipped: no default data in %s\n", qPrintable(dir));
        return 0;
    }
    for (const QString &name : {QStringLiteral("SBLGNT"), QStringLiteral("WLC")}) {
        auto t = std::make_unique<Text>();
        if (loadText(*t, name, dirs))
            g_texts.emplace(name, std::move(t));
        else
            std::printf("searches of %s skipped: it cannot be loaded\n", qPrintable(name));
    }
    const std::vector<Case> cases = tableOfCases();
    // ZEP_BENCH_MIN_TIME (seconds) lengthens the steady cases, e.g. for a profiler.
    const double minTime = qEnvironmentVariableIsSet("ZEP_BENCH_MIN_TIME")
                               ? qEnvironmentVariable("ZEP_BENCH_MIN_TIME").toDouble()
                               : 0.2;
    for (const Case &c : cases) {
        auto *b = benchmark::RegisterBenchmark(c.name.c_str(), BM_Search, c);
        b->Unit(benchmark::kMillisecond);
        if (c.first)
            b->Iterations(5);
        else
            b->MinTime(minTime);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int met = 0;
    std::printf("\n%-100s %9s %9s %7s\n", "search", "ms", "floor ms", "ratio");
    for (const Case &c : cases) {
        const auto it = g_results.find(c.name);
        if (it == g_results.end())
            continue;
        const Result &r = it->second;
        const double ratio = r.floorMs > 0 ? r.ms / r.floorMs : 0;
        met += ratio <= kGoal;
        std::printf("%-100s %9.3f %9.3f %6.2f%s\n", c.name.c_str(), r.ms, r.floorMs, ratio,
                    ratio <= kGoal ? "" : "  > 3");
    }
    std::printf("%d of %d searches within %.0fx their floor\n", met, int(g_results.size()), kGoal);
    return 0;
}
