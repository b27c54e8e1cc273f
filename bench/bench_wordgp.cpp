// Reading a translation verse by verse: one whole book (the one with the most chapters) of
// the largest translation of the default data through TWordGP, in microseconds per verse,
// against a floor measured in the same run (reading the same records from the stream in
// 1024-record blocks, without building any text). The goal is below 20 us per verse.
//
// The data is looked for in ZEP_BENCH_PROGRAM_DIR when set, else in the per-user data
// directory. Without a translation the program says so and exits successfully.

#include "core/appdirs.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace zep;

namespace {

struct Data
{
    TCalcpos books;
    std::unique_ptr<TWordGP> text;
    TPassageRef start;
    qint32 firstRecord = 0;
    qint32 endRecord = 0; // first record after the book
    int verses = 0;
    double floorNsPerVerse = 0;
};

Data *g = nullptr;

bool load(Data &d, QString &why)
{
    QString dir = qEnvironmentVariable("ZEP_BENCH_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = AppDirs::userDataProgramDir();
    QString best;
    qint64 bestSize = -1;
    for (const QString &entry : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.endsWith(QLatin1String(".t"), Qt::CaseInsensitive))
            continue;
        const QString name = entry.section(QLatin1Char('.'), 0, 0);
        const qint64 size =
            QFileInfo(dir + '/' + entry + '/' + name + QStringLiteral(".GD")).size();
        if (size > bestSize) {
            bestSize = size;
            best = name;
        }
    }
    if (best.isEmpty()) {
        why = QStringLiteral("no translation in ") + dir;
        return false;
    }
    const QString tdir = dir + '/' + best + QStringLiteral(".t/");
    d.books.setDir(tdir);
    d.books.setName(best);
    if (d.books.Init() != 0) {
        why = QStringLiteral("cannot read the book table of ") + best;
        return false;
    }
    d.text = std::make_unique<TWordGP>(1, d.books);
    d.text->setDir(tdir);
    d.text->setName(best);
    if (!d.text->init()) {
        why = QStringLiteral("cannot open ") + best;
        return false;
    }
    int bookNr = 1;
    for (int b = 1; b <= d.books.bookCount(); ++b)
        if (d.books.book(b).Chapters > d.books.book(bookNr).Chapters)
            bookNr = b;
    d.start.Bks = d.books.book(bookNr).Code;
    d.start.Chapter = 1;
    d.start.Verse = 1;
    d.firstRecord = -1;
    d.endRecord = d.text->lastRecord();
    for (int i = 0; i < d.books.recordCount(); ++i) {
        const TChapterRec &r = d.books.record(i);
        if (r.Book == bookNr && d.firstRecord < 0)
            d.firstRecord = r.Start;
        if (r.Book > bookNr && r.Book < 100 && d.firstRecord >= 0) {
            d.endRecord = r.Start;
            break;
        }
    }
    std::printf("translation %s, book %s (%d chapters), records %d..%d\n", qPrintable(best),
                qPrintable(d.start.Bks), int(d.books.book(bookNr).Chapters), int(d.firstRecord),
                int(d.endRecord));
    return d.firstRecord >= 0;
}

// Every verse of the book through the reader; returns the number of verses.
int readBook(Data &d, qint64 &bytes)
{
    TWordGP &t = *d.text;
    if (!t.GoToPassage(d.start))
        return 0;
    int n = 0;
    while (t.Position() < d.endRecord) {
        const int rc = t.ReadVerse();
        ++n;
        bytes += t.displayText().size();
        if (rc != 0)
            break;
    }
    return n;
}

qint64 floorPass(Data &d)
{
    qint64 sum = 0;
    for (qint32 at = d.firstRecord; at < d.endRecord; at += TWordGP::kVerseRecords) {
        const QList<quint16> recs = d.text->readRecords(at, TWordGP::kVerseRecords);
        for (const quint16 c : recs)
            sum += c;
    }
    return sum;
}

void BM_ReadBook(benchmark::State &state)
{
    Data &d = *g;
    double total = 0;
    int verses = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        verses = readBook(d, bytes);
        total +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perVerse = verses > 0 ? total / double(state.iterations()) / verses : 0;
    state.counters["verses"] = verses;
    state.counters["us_per_verse"] = perVerse / 1e3;
    state.counters["x_floor"] = d.floorNsPerVerse > 0 ? perVerse / d.floorNsPerVerse : 0;
    state.counters["goal_met"] = perVerse / 1e3 < 20.0 ? 1 : 0;
    benchmark::DoNotOptimize(bytes);
}

void BM_Floor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(floorPass(*g));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Data data;
    g = &data;
    QString why;
    if (!load(data, why)) {
        std::printf("bench_wordgp skipped: %s\n", qPrintable(why));
        return 0;
    }
    qint64 bytes = 0;
    data.verses = readBook(data, bytes);
    double best = 1e300;
    for (int rep = 0; rep < 20; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(floorPass(data));
        best = std::min(
            best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    data.floorNsPerVerse = data.verses > 0 ? best / data.verses : 0;
    std::printf("%d verses; floor %.3f us per verse\n", data.verses, data.floorNsPerVerse / 1e3);
    benchmark::RegisterBenchmark("Floor", BM_Floor)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadBook", BM_ReadBook)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
