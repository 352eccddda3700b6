// The article store's two jobs on the reader's path: a page of 15 posts from the site
// upserted into a store that already holds 10,000 articles (the refresh of the list; some
// posts are new, most come again), and the 30 newest of 100,000 articles (the list shown
// without a connection).
#include "core/KestravaManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "plugin/TQWPPost.h"
#include "store/Article.h"
#include "store/ArticleStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPageSize = 15;

// A fresh container with its own article store for one benchmark, removed afterwards.
class BenchmarkContainer {
public:
    BenchmarkContainer()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrava-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        _home = pattern;
        foundation::RunLoop::main();
        foundation::Container::setCurrent(std::make_shared<foundation::Container>(_home));
        foundation::UserDefaults::resetStandard();
        KestravaManager::resetDefaultManagerForTesting();
    }
    ~BenchmarkContainer()
    {
        KestravaManager::resetDefaultManagerForTesting();
        foundation::UserDefaults::resetStandard();
        foundation::Container::setCurrent(nullptr);
        std::error_code ignored;
        fs::remove_all(_home, ignored);
    }
    BenchmarkContainer(const BenchmarkContainer&) = delete;
    BenchmarkContainer& operator=(const BenchmarkContainer&) = delete;

private:
    fs::path _home;
};

// A post as the posts reply gives it: about 10 KB of HTML, an author, two categories, an
// image and a video.
std::shared_ptr<TQWPPost> makePost(int number, int revision)
{
    auto id = std::to_string(number);
    auto post = std::make_shared<TQWPPost>();
    post->setPostID(id);
    post->setTitle("Title of post " + id + " revision " + std::to_string(revision));
    std::string content = "<p>Revision " + std::to_string(revision) + " of post " + id + "</p>";
    content.resize(10'000, 'x');
    post->setContent(std::move(content));
    post->setPermalink("http://site.example/?p=" + id);
    post->setCommentsCount(uint32_t(number % 40 + revision));
    post->setPubDate(foundation::Date::fromTimeIntervalSince1970(1'600'000'000 + number * 600.0));
    post->setDesc("Description of post " + id);

    auto author = std::make_shared<TQWPAuthor>();
    author->setAuthorID(std::to_string(number % 12));
    author->setName("Author " + std::to_string(number % 12));
    post->setAuthor(author);
    for (const char* slug : {"news", number % 2 ? "city" : "sport"}) {
        auto category = std::make_shared<TQWPCategory>();
        category->setSlug(std::string(slug));
        category->setName(std::string(slug));
        post->addCategory(category);
    }
    auto image = std::make_shared<TQWPMedia>();
    image->setFullMediaURLString("http://site.example/images/" + id + ".jpg");
    image->setThumbMediaURLString("http://site.example/images/" + id + "-150x150.jpg");
    image->setBigThumbMediaURLString("http://site.example/images/" + id + "-300x300.jpg");
    post->addMedia(image);
    post->addMedia(TQWPMedia::videoWithYouTubeCode("video" + id));
    return post;
}

// With save:0 the page's save (which the list does after every page) is left out of the
// time but still done, so that every page meets a store without pending objects.
void UpsertPageIntoTenThousand(benchmark::State& state)
{
    const bool timeSave = state.range(0) != 0;
    BenchmarkContainer container;
    constexpr int kStored = 10'000;
    for (int first = 0; first < kStored; first += kPageSize) {
        for (int number = first; number < std::min(first + kPageSize, kStored); ++number)
            Article::articleWithWPPost(makePost(number, 1));
        KestravaManager::defaultManager()->saveContext();
    }

    // Each page brings three new posts and twelve that the store has, as a refresh does.
    int next = kStored;
    int revision = 2;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::shared_ptr<TQWPPost>> page;
        for (int index = 0; index < 3; ++index)
            page.push_back(makePost(next++, 1));
        for (int index = 0; index < kPageSize - 3; ++index)
            page.push_back(makePost(next - 1 - 3 - index, revision));
        ++revision;
        state.ResumeTiming();

        auto articles = Article::articlesWithWPPostArray(page);
        benchmark::DoNotOptimize(articles);
        if (!timeSave)
            state.PauseTiming();
        KestravaManager::defaultManager()->saveContext();
        if (!timeSave)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPageSize);
}
BENCHMARK(UpsertPageIntoTenThousand)->ArgName("save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LastThirtyOfAHundredThousand(benchmark::State& state)
{
    BenchmarkContainer container;
    auto context = KestravaManager::defaultManager()->managedObjectContext();
    constexpr int kStored = 100'000;
    for (int number = 0; number < kStored; ++number) {
        auto article = context->insertObject<Article>(Article::entityName);
        auto id = std::to_string(number);
        article->setPostID(id);
        article->setTitle("Title of post " + id);
        article->setContent("<p>Content of post " + id + "</p>");
        article->setPubDate(foundation::Date::fromTimeIntervalSince1970(1'600'000'000 + number * 600.0));
        if (number % 1'000 == 999)
            context->save();
    }
    KestravaManager::defaultManager()->saveContext();

    for (auto _ : state) {
        auto newest = KestravaManager::lastArticlesWithLimit(30);
        if (newest.size() != 30)
            state.SkipWithError("expected 30 articles");
        benchmark::DoNotOptimize(newest);
    }
}
BENCHMARK(LastThirtyOfAHundredThousand)->Unit(benchmark::kMicrosecond);

} // namespace
