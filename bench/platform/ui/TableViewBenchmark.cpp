// One scroll step of a phone's table of 1,000 rows: the offset moves by a finger's move of
// one frame (8 points), rows that leave hand their cells to the rows that come in, which
// are configured again (title, detail, picture, disclosure), laid out and drawn with the
// rest of the window at scale 2. Reports the time per step and its share of the 16.7 ms
// frame budget, and how many cells the table ever made while it scrolled back and forth
// through all the rows (the goal: the rows in view plus a few).

#include "platform/graphics/CairoContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr double frameBudget = 1.0 / 60;
constexpr int rowCount = 1000;
constexpr double step = 8;

class Articles : public ui::TableViewDataSource {
public:
    Articles()
    {
        auto context = gfx::CairoContext::bitmap({60, 40}, 2);
        context->drawLinearGradient(gfx::Gradient{{gfx::Color(0.2, 0.4, 0.8), gfx::Color(0.9, 0.6, 0.2)}, {}}, {0, 0},
            {60, 40}, gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
        _picture = context->makeImage();
    }

    int numberOfRowsInSection(ui::TableView&, int) override { return rowCount; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("article");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "article");
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            ++made;
        }
        cell->textLabel()->setText("Article title number " + std::to_string(path.row() + 1));
        cell->detailTextLabel()->setText("Yesterday 18:" + std::to_string(10 + path.row() % 50));
        cell->imageView()->setImage(_picture);
        return cell;
    }

    int made = 0;

private:
    std::shared_ptr<gfx::Image> _picture;
};

void ScrollStepOfThousandRows(benchmark::State& state)
{
    auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 480));
    auto articles = std::make_shared<Articles>();
    table->setRowHeight(60);
    table->setDataSource(articles);
    window->addSubview(table);
    auto canvas = gfx::CairoContext::bitmap(window->bounds().size, 2);
    window->layoutIfNeeded();
    ui::Renderer::drawLayer(*window->layer(), *canvas);
    double end = table->contentSize().height - table->bounds().height();
    double direction = 1;
    size_t mostInView = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double y = table->contentOffset().y + direction * step;
        if (y > end || y < 0) {
            direction = -direction;
            y = table->contentOffset().y + direction * step;
        }
        table->setContentOffset({0, y});
        window->layoutIfNeeded();
        canvas->clear();
        ui::Renderer::drawLayer(*window->layer(), *canvas);
        benchmark::DoNotOptimize(canvas->liveImage()->pixelAt(0, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        mostInView = std::max(mostInView, table->visibleCells().size());
    }
    double perStep = seconds / double(state.iterations());
    state.counters["step_ms"] = perStep * 1000;
    state.counters["budget_ratio"] = perStep / frameBudget;
    state.counters["rows_in_view"] = double(mostInView);
    state.counters["cells_made"] = double(articles->made);
}

} // namespace

// 8,000 steps of 8 points sweep through all 60,000 points of rows at least once.
BENCHMARK(ScrollStepOfThousandRows)->Unit(benchmark::kMillisecond)->Iterations(8000)->Repetitions(3)->ReportAggregatesOnly(true);
