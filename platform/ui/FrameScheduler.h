#pragma once

#include "platform/graphics/CairoContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// Redraws a view (the window of a desktop shell) only when something in its tree has
// changed, and on every frame while animations run: a change schedules one frame on the
// run loop's clock, at most one per frame interval. Frames are drawn into one canvas
// that is reused: the presenter gets its pixels without a copy, good until the next
// frame is drawn. Holds the view weakly. Main thread only.
class FrameScheduler : public std::enable_shared_from_this<FrameScheduler> {
public:
    using Presenter = std::function<void(const std::shared_ptr<gfx::Image>& frame)>;

    static std::shared_ptr<FrameScheduler> create(const std::shared_ptr<View>& view, double scale, Presenter presenter,
        double frameInterval = 1.0 / 60);
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // Starts watching and draws a first frame; stop() forgets scheduled frames.
    void start();
    void stop();
    uint64_t frameCount() const { return _frameCount; }

private:
    FrameScheduler(const std::shared_ptr<View>& view, double scale, Presenter presenter, double frameInterval);
    void scheduleFrame();
    void drawFrame(uint64_t generation);

    std::weak_ptr<View> _view;
    double _scale;
    Presenter _presenter;
    double _frameInterval;
    std::unique_ptr<gfx::CairoContext> _canvas;
    bool _running = false;
    bool _scheduled = false;
    uint64_t _generation = 0;
    uint64_t _frameCount = 0;
};

} // namespace ui
