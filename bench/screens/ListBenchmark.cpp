// The article list on the phone, drawn as the reader sees it: the status bar, the toolbar
// and the cards with their pictures, at scale 2 (the goal is under a quarter of the 16.7 ms
// frame), and one step of scrolling (the offset moves, rows leave and come with reused
// cells filled anew, layout, drawing), through a listing of 1,000 articles, counting the
// cells that live while it scrolls. Pictures come from the image cache, as they do once
// they have been fetched; nothing reaches the network.
#include "cache/RWSingleURLDownload.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/CairoContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "plugin/TQWPPostRequest.h"
#include "screens/FirstViewController.h"
#include "screens/KRArticleCell.h"
#include "screens/LoadingView.h"
#include "store/Article.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
constexpr double frameBudget = 1.0 / 60;
const fs::path sources = KESTRAVA_SOURCE_DIR;

// A phone with a fresh container, the demo bundle and `count` stored articles, each with
// a picture already in the image cache; removed afterwards.
class PhoneWithArticles {
public:
    explicit PhoneWithArticles(int count)
    {
        std::string pattern = (fs::temp_directory_path() / "kestrava-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        _home = pattern;
        foundation::RunLoop::main();
        foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::iphone());
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(sources / "resources"));
        foundation::Container::setCurrent(std::make_shared<foundation::Container>(_home));
        foundation::UserDefaults::resetStandard();
        KestravaManager::resetDefaultManagerForTesting();
        KestravaManager::defaultManager()->managedObjectContext();
        storeArticles(count);
    }
    ~PhoneWithArticles()
    {
        KestravaManager::resetDefaultManagerForTesting();
        foundation::UserDefaults::resetStandard();
        foundation::Container::setCurrent(nullptr);
        foundation::Bundle::setMain(nullptr);
        std::error_code ignored;
        fs::remove_all(_home, ignored);
    }
    PhoneWithArticles(const PhoneWithArticles&) = delete;
    PhoneWithArticles& operator=(const PhoneWithArticles&) = delete;

private:
    static void cache(const std::string& url, const fs::path& picture)
    {
        auto download = RWSingleURLDownload::downloadWithURL(*foundation::URL::URLWithString(url));
        fs::copy_file(picture, download->filepath(), fs::copy_options::overwrite_existing);
    }

    static void storeArticles(int count)
    {
        const auto pictures = sources / "tools/demo-site/data/images";
        std::string json = fmt::format(R"({{"post-count":{},"posts":[)", count);
        for (int i = 0; i < count; ++i) {
            int number = 1001 + i % 40;
            if (!fs::exists(pictures / fmt::format("post-{}-150x150.png", number)))
                number = 1001;
            auto thumb = fmt::format("http://127.0.0.1:9/images/post-{}-150x150.png", number);
            auto big = fmt::format("http://127.0.0.1:9/images/post-{}-640x440.png", number);
            cache(thumb, pictures / fmt::format("post-{}-150x150.png", number));
            cache(big, pictures / fmt::format("post-{}-640x440.png", number));
            json += fmt::format(R"({}{{"post_id":"{}","title":"The title of article number {} on two lines","date":"2013-05-{:02} {:02}:{:02}:00",)"
                                R"("comments-count":{},"images":[{{"full":"{}","thumb":{{"url":"{}"}},"big-thumb":{{"url":"{}"}}}}]}})",
                i ? "," : "", i, i, 28 - (i / 48) % 28, 23 - (i / 2) % 24, (i * 7) % 60, i % 5, big, thumb, big);
        }
        json += "]}";
        auto client = TQWPPostRequest::request();
        client->parseJSONWithData(json);
        std::vector<std::shared_ptr<Article>> articles;
        client->sections(articles);
        for (const auto& article : articles)
            article->setFavouriteWithBOOL(true);
        KestravaManager::defaultManager()->saveContext();
    }

    fs::path _home;
};

// The list in a phone's window, with nothing moving: the launch view gone, the loader
// ended, the site out of the picture.
struct ListScreen {
    std::shared_ptr<FirstViewController> list;
    std::shared_ptr<ui::Window> window;

    explicit ListScreen(bool allFavourites)
    {
        KestravaManager::defaultManager()->setExtendedVisualizationEnabled(true);
        list = std::make_shared<FirstViewController>("FirstViewController_iPhone");
        window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
        auto view = list->view();
        view->setFrame(gfx::Rect(0, 20, 320, 460));
        window->addSubview(view);
        window->makeKeyAndVisible();
        if (auto request = list->mainRequest())
            request->cancel();
        if (allFavourites)
            list->loadFavouriteArticles();
        else
            list->loadOfflineArticles();
        if (list->_loadingView)
            list->_loadingView->removeFromSuperview();
        list->tableView()->setContentOffset({0, 44});
        // The loader's fade ends.
        foundation::RunLoop::main().runUntil([] { return false; }, 0.5);
        window->layoutIfNeeded();
    }
};

void reportFrames(benchmark::State& state, double seconds)
{
    double perFrame = seconds / double(state.iterations());
    state.counters["frame_ms"] = perFrame * 1000;
    state.counters["budget_ratio"] = perFrame / frameBudget;
}

// A whole frame as the frame scheduler draws it, into one reused canvas: the window's
// layers, then the status bar over them.
void drawFrame(ui::Window& window, gfx::CairoContext& canvas)
{
    window.layoutIfNeeded();
    canvas.clear();
    ui::Renderer::drawLayer(*window.layer(), canvas);
    ui::StatusBar::draw(canvas, window.bounds().width(),
        ui::StatusBar::appearance(ui::Application::shared(), foundation::RunLoop::main().now()));
    benchmark::DoNotOptimize(canvas.liveImage()->pixelAt(0, 0));
}

void DrawPhoneList(benchmark::State& state)
{
    PhoneWithArticles phone(30);
    ListScreen screen(false);
    auto canvas = gfx::CairoContext::bitmap(screen.window->bounds().size, 2);
    // The first frame fills the caches of texts, pictures and shadows.
    drawFrame(*screen.window, *canvas);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        drawFrame(*screen.window, *canvas);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportFrames(state, seconds);
}

// Each step moves the list by 37 points, back to the top after the last row.
void ScrollPhoneListStep(benchmark::State& state)
{
    PhoneWithArticles phone(int(state.range(0)));
    ListScreen screen(true);
    auto table = screen.list->tableView();
    auto canvas = gfx::CairoContext::bitmap(screen.window->bounds().size, 2);
    std::vector<std::weak_ptr<ui::TableViewCell>> seen;
    auto remember = [&] {
        for (const auto& cell : table->visibleCells()) {
            bool known = false;
            for (const auto& kept : seen)
                known = known || kept.lock() == cell;
            if (!known)
                seen.push_back(cell);
        }
    };
    double seconds = 0;
    double maximum = table->maximumContentOffset().y;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto offset = table->contentOffset().y + 37;
        table->setContentOffset({0, offset > maximum ? 0 : offset});
        drawFrame(*screen.window, *canvas);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        remember();
        state.ResumeTiming();
    }
    reportFrames(state, seconds);
    size_t live = 0;
    for (const auto& kept : seen)
        live += !kept.expired();
    state.counters["rows"] = double(screen.list->listing().articlesInDisplayOrder().size());
    state.counters["visible_cells"] = double(table->visibleCells().size());
    state.counters["live_cells"] = double(live);
    state.counters["rows_passed"] = double(state.iterations()) * 37 / 250;
}

} // namespace

BENCHMARK(DrawPhoneList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Over 1,000 rows, enough steps to pass every one of them.
BENCHMARK(ScrollPhoneListStep)->Arg(1000)->Iterations(7000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
