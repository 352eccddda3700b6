// One page of the posts endpoint through the posts client, into an article store that
// already holds 10,000 articles: the reply is read (on the client's parser queue in the
// application), then stored, grouped into day sections and saved (on the main thread, as
// the list does after every page). The two parts are reported apart, since only the
// second holds up the screen: its share of a 60 Hz frame is the figure that counts.
#include "platform/foundation/RunLoop.h"
#include "plugin/TQWPPostRequest.h"
#include "plugin/TQWPPostsReply.h"
#include "store/Article.h"
#include "store/ArticleStore.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int storedArticles = 10'000;
constexpr int postsPerPage = 15;

// About 10 KB of article HTML as the site's JSON encoder writes it.
std::string contentJSON(int post)
{
    std::string html;
    for (int paragraph = 0; html.size() < 9'500; ++paragraph) {
        html += fmt::format(
            "<p>La giunta ha approvato il bilancio con una seduta durata fino a tarda sera, "
            "tra le proteste dell'opposizione. <a href=\\\"http:\\/\\/site.example\\/2013\\/05\\/{}-{}\\/\\\">"
            "Approfondimento<\\/a> sulle voci di spesa e sulle entrate previste per l'anno.<\\/p>",
            post, paragraph);
        if (paragraph % 3 == 0)
            html += fmt::format("<p><img src=\\\"http:\\/\\/site.example\\/wp-content\\/uploads\\/foto-{}.jpg\\\" "
                                "width=\\\"1024\\\" height=\\\"682\\\" \\/><\\/p>", post * 100 + paragraph);
    }
    return html;
}

// Each revision changes the title and the comment count, as a refresh finds them changed.
std::string postJSON(int post, int revision)
{
    return fmt::format(
        R"({{"post_id":"{0}","title":"Bilancio numero {0} revisione {7}","date":"2013-05-{1:02} 08:{2:02}:00","sticky":{3},)"
        R"("permalink":"http:\/\/site.example\/?p={0}","comments-count":{4},)"
        R"("author":{{"author_id":"{5}","name":"Redazione {5}"}},"post_description":null,"excerpt":"Il bilancio.",)"
        R"("content":"{6}","images":[{{"full":"http:\/\/site.example\/foto-{0}.jpg",)"
        R"("thumb":{{"url":"http:\/\/site.example\/foto-{0}-150x150.jpg"}},"big-thumb":{{"url":"http:\/\/site.example\/foto-{0}-300x200.jpg"}}}}],)"
        R"("videos":["yt{0}"],"categories":[{{"cat_id":"5","name":"Cronaca","slug":"cronaca"}}]}})",
        post, 1 + post % 28, post % 60, post % 50 == 0 ? "true" : "false", (post + revision) % 40, post % 7,
        contentJSON(post), revision);
}

std::string pageJSON(int firstPost, int count, int revision)
{
    std::string json = fmt::format(R"({{"post-count":"{}","posts":[)", storedArticles);
    for (int post = firstPost; post < firstPost + count; ++post)
        json += (post > firstPost ? "," : "") + postJSON(post, revision);
    return json + "]}";
}

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrava-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        _path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// The stored articles, made once through the posts client itself and saved.
class StoreOf10000 {
public:
    StoreOf10000()
    {
        foundation::RunLoop::main();
        ArticleStore::setShared(std::make_shared<ArticleStore>(_folder.path() / "Kestrava.sqlite"));
        for (int first = 0; first < storedArticles; first += 100) {
            auto client = TQWPPostRequest::request();
            client->parseJSONWithData(pageJSON(first, 100, 0));
            std::vector<std::shared_ptr<Article>> articles;
            client->sections(articles);
            ArticleStore::shared()->saveContext();
        }
    }
    ~StoreOf10000() { ArticleStore::setShared(nullptr); }

private:
    TemporaryFolder _folder;
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

constexpr double frameMilliseconds = 1000.0 / 60;

// The middle of the times: on a shared machine the thread is sometimes put aside for a
// while, which says nothing about the work.
double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}
double mainThreadShareOfAFrame = -1;

// The newest page again, as a refresh brings it while the list shows it (and so holds its
// articles): every post is already stored and has changed. An iteration's time is the
// reading plus the storing, grouping and saving; adding the read posts to the listing (a
// vector append on the main thread) is left out, since the client does it together with
// a second reading here.
void BM_PageIntoStoreOf10000Articles(benchmark::State& state)
{
    static StoreOf10000 store;
    std::vector<double> readMilliseconds;
    std::vector<double> mainThreadMilliseconds;
    int revision = 0;
    size_t replyBytes = 0;
    std::vector<std::shared_ptr<Article>> shown;
    for (auto _ : state) {
        const auto body = pageJSON(storedArticles - postsPerPage, postsPerPage, ++revision);
        replyBytes = body.size();
        const auto reading = std::chrono::steady_clock::now();
        auto reply = TQWPPostsReply::replyWithData(body);
        const double read = millisecondsSince(reading);
        benchmark::DoNotOptimize(reply);

        auto client = TQWPPostRequest::request();
        client->parseJSONWithData(body);

        const auto storing = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<Article>> articles;
        auto sections = client->sections(articles);
        ArticleStore::shared()->saveContext();
        const double mainThread = millisecondsSince(storing);
        benchmark::DoNotOptimize(sections);
        if (articles.size() != postsPerPage || ArticleStore::sharedContext()->hasChanges()) {
            state.SkipWithError("the page was not stored and saved");
            break;
        }
        readMilliseconds.push_back(read);
        mainThreadMilliseconds.push_back(mainThread);
        shown = std::move(articles);
        state.SetIterationTime((read + mainThread) / 1000);
    }
    state.counters["read_ms"] = median(readMilliseconds);
    state.counters["main_thread_ms"] = median(mainThreadMilliseconds);
    state.counters["reply_bytes"] = double(replyBytes);
    mainThreadShareOfAFrame = median(mainThreadMilliseconds) / frameMilliseconds;
}
BENCHMARK(BM_PageIntoStoreOf10000Articles)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (mainThreadShareOfAFrame >= 0)
        fmt::print("Parse then save of one page: the main thread takes {:.3f} of a 16.7 ms frame (goal: at most 0.12)\n",
            mainThreadShareOfAFrame);
    return 0;
}
