// What the article store's context holds after the reader has gone through 100,000
// articles of about 10 KB in one run: built page by page (each page saved), then read
// through again a thousand at a time, newest first, as a long scroll of the list would.
// Only what the application holds stays in memory, so the process's peak resident size
// stays far below what 100,000 objects would take.
#include "core/KestravaManager.h"
#include "platform/data/Context.h"
#include "platform/data/Key.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "store/Article.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kArticles = 100'000;
constexpr int kPage = 1'000;
constexpr double kFirstDate = 1'600'000'000;

// VmHWM (the peak) or VmRSS (now) of this process, in MB.
double residentMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024;
    }
    return 0;
}

double peakMegabytes = -1;

void TouchAHundredThousandArticles(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "kestrava-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    const fs::path home = pattern;
    foundation::RunLoop::main();
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(home));
    foundation::UserDefaults::resetStandard();
    KestravaManager::resetDefaultManagerForTesting();
    auto manager = KestravaManager::defaultManager();
    auto context = manager->managedObjectContext();

    size_t touched = 0;
    for (auto _ : state) {
        for (int number = 0; number < kArticles; ++number) {
            auto article = context->insertObject<Article>(Article::entityName);
            auto id = std::to_string(number);
            article->setPostID(id);
            article->setTitle("Title of post " + id);
            article->setContent("<p>Content of post " + id + "</p>" + std::string(10'000, 'x'));
            article->setPubDate(foundation::Date::fromTimeIntervalSince1970(kFirstDate + number * 600.0));
            if (number % kPage == kPage - 1) {
                manager->saveContext();
                foundation::RunLoop::main().runPending();
            }
        }
        for (int last = kArticles; last > 0; last -= kPage) {
            auto page = context->executeFetchRequest<Article>({.entityName = Article::entityName,
                .predicate = data::Key("pubDate") >= foundation::Date::fromTimeIntervalSince1970(kFirstDate + (last - kPage) * 600.0),
                .sortDescriptors = {{"pubDate", false}},
                .fetchLimit = size_t(kPage)});
            for (const auto& article : page)
                benchmark::DoNotOptimize(article->content());
            touched += page.size();
            foundation::RunLoop::main().runPending();
        }
    }
    if (touched < size_t(kArticles))
        state.SkipWithError("not every article was read");
    peakMegabytes = residentMegabytes("VmHWM");
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["resident_MB"] = residentMegabytes("VmRSS");

    context.reset();
    manager.reset();
    KestravaManager::resetDefaultManagerForTesting();
    foundation::UserDefaults::resetStandard();
    foundation::Container::setCurrent(nullptr);
    std::error_code ignored;
    fs::remove_all(home, ignored);
}
BENCHMARK(TouchAHundredThousandArticles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (peakMegabytes >= 0)
        fmt::print("Memory after touching 100,000 articles: {:.0f} MB at the peak (goal: at most 100 MB)\n", peakMegabytes);
    return 0;
}
