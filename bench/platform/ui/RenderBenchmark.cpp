// Rendering a phone window of 320 x 480 points at scale 2 with 40 views: ten rows, each
// a card with a gradient and a shadow, a picture, a title and a date. Reports the time
// per frame and its share of the 16.7 ms frame budget (the goal is under a quarter),
// the median over repetitions. Frames are drawn as the frame scheduler draws them, into
// one reused canvas; a second benchmark renders into a new picture each time.

#include "platform/graphics/CairoContext.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using gfx::Color;
using gfx::Rect;

constexpr double frameBudget = 1.0 / 60;

std::shared_ptr<gfx::Image> thumbnail()
{
    auto context = gfx::CairoContext::bitmap({60, 40}, 2);
    context->drawLinearGradient(gfx::Gradient{{Color(0.2, 0.4, 0.8), Color(0.9, 0.6, 0.2)}, {}}, {0, 0}, {60, 40},
        gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
    return context->makeImage();
}

std::shared_ptr<ui::Window> listWindow()
{
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
    window->setBackgroundColor(Color::grey(0.9));
    auto picture = thumbnail();
    for (int row = 0; row < 10; ++row) {
        auto card = std::make_shared<ui::View>(Rect(5, 5 + row * 47.5, 310, 42));
        card->setBackgroundColor(Color::white());
        card->layer()->setShadowOpacity(0.4);
        card->layer()->setShadowRadius(3);
        card->layer()->setShadowOffset({0, 2});
        auto gradient = ui::GradientLayer::layer();
        gradient->setAnchorPoint({0, 0});
        gradient->setFrame({0, 0, 310, 42});
        gradient->setColors({Color::grey(0.9), Color::grey(0.95), Color::white()});
        card->layer()->addSublayer(gradient);

        auto image = std::make_shared<ui::ImageView>(Rect(4, 4, 51, 34));
        image->setImage(picture);
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        card->addSubview(image);

        auto title = std::make_shared<ui::Label>(Rect(62, 4, 240, 18));
        title->setText("Article title number " + std::to_string(row + 1) + " of the front page");
        title->setFont(gfx::Font("Helvetica-Bold", 15));
        title->setTextColor(Color::grey(0.2));
        title->setBackgroundColor(std::nullopt);
        card->addSubview(title);

        auto date = std::make_shared<ui::Label>(Rect(62, 24, 240, 14));
        date->setText("Yesterday 18:4" + std::to_string(row));
        date->setFont(gfx::Font("Helvetica-Bold", 12));
        date->setTextColor(Color::grey(0.5));
        date->setBackgroundColor(std::nullopt);
        card->addSubview(date);

        window->addSubview(card);
    }
    return window;
}

void reportFrames(benchmark::State& state, double seconds)
{
    double perFrame = seconds / double(state.iterations());
    state.counters["frame_ms"] = perFrame * 1000;
    state.counters["budget_ratio"] = perFrame / frameBudget;
}

void RenderPhoneWindow(benchmark::State& state)
{
    auto window = listWindow();
    auto canvas = gfx::CairoContext::bitmap(window->bounds().size, 2);
    // The first frame fills the font caches.
    ui::Renderer::drawLayer(*window->layer(), *canvas);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        window->layoutIfNeeded();
        canvas->clear();
        ui::Renderer::drawLayer(*window->layer(), *canvas);
        benchmark::DoNotOptimize(canvas->liveImage()->pixelAt(0, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportFrames(state, seconds);
}

void RenderPhoneWindowIntoNewPicture(benchmark::State& state)
{
    auto window = listWindow();
    benchmark::DoNotOptimize(ui::Renderer::render(*window, 2));
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto frame = ui::Renderer::render(*window, 2);
        benchmark::DoNotOptimize(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportFrames(state, seconds);
}

} // namespace

BENCHMARK(RenderPhoneWindow)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(RenderPhoneWindowIntoNewPicture)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
