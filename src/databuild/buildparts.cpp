#include "databuild/buildparts.h"

#include "core/messages.h"
#include "databuild/buildcontext.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zep {

namespace {

struct RunningPart
{
    RecordingMessageSink messages;
    std::optional<BuildContext> ctx;
    bool ok = false;

    void run(const BuildPart &part)
    {
        // Nothing may leave a thread by an exception: it becomes the part's failure.
        try {
            ok = part(*ctx);
        } catch (const std::exception &e) {
            ok = ctx->fail(QStringLiteral("Build stopped: ") + QString::fromLocal8Bit(e.what()));
        }
        ok = ok && !ctx->failed();
    }
};

} // namespace

bool runBuildParts(BuildContext &ctx, const std::vector<BuildPart> &parts)
{
    std::vector<std::unique_ptr<RunningPart>> running;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        running.push_back(std::make_unique<RunningPart>());
        running.back()->ctx.emplace(ctx.part(running.back()->messages));
    }
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < parts.size(); ++i)
            threads.emplace_back([&, i] { running[i]->run(parts[i]); });
        if (!parts.empty())
            running[0]->run(parts[0]);
    } // the threads are joined here
    for (const auto &r : running) {
        for (const RecordingMessageSink::Message &m : r->messages.messages)
            ctx.messages().show(m.kind, m.title, m.text);
        ctx.takeOver(*r->ctx);
        if (!r->ok)
            return false;
    }
    return true;
}

void forEachIndex(int count, const std::function<void(int)> &work, int threads)
{
    std::atomic<int> next{0};
    auto take = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    const int helpers = std::min(threads, count) - 1;
    std::vector<std::jthread> running;
    for (int t = 0; t < helpers; ++t)
        running.emplace_back(take);
    take();
}

} // namespace zep
