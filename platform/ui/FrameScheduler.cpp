/*
 * Turns layer changes into drawn frames. The observer that start() puts on the view's layer calls
 * scheduleFrame, which queues drawFrame on the main run loop; that lays out the view, renders its
 * layer and hands the image to the presenter. _scheduled merges many changes into one frame, and
 * _generation makes callbacks queued before a stop() harmless.
 */
#include "platform/ui/FrameScheduler.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Renderer.h"

namespace ui {

std::shared_ptr<FrameScheduler> FrameScheduler::create(const std::shared_ptr<View>& view, double scale,
    Presenter presenter, double frameInterval)
{
    return std::shared_ptr<FrameScheduler>(new FrameScheduler(view, scale, std::move(presenter), frameInterval));
}

FrameScheduler::FrameScheduler(const std::shared_ptr<View>& view, double scale, Presenter presenter, double frameInterval)
    : _view(view)
    , _scale(scale > 0 ? scale : 1)
    , _presenter(std::move(presenter))
    , _frameInterval(frameInterval > 0 ? frameInterval : 1.0 / 60)
{
}

FrameScheduler::~FrameScheduler()
{
    if (auto view = _view.lock())
        view->layer()->setChangeObserver(nullptr);
}

void FrameScheduler::start()
{
    auto view = _view.lock();
    if (!view || _running)
        return;
    _running = true;
    // The layer keeps this callback, so it holds the scheduler weakly; a strong reference would
    // let the layer keep it alive.
    view->layer()->setChangeObserver([weak = weak_from_this()] {
        if (auto scheduler = weak.lock())
            scheduler->scheduleFrame();
    });
    scheduleFrame();
}

void FrameScheduler::stop()
{
    _running = false;
    _scheduled = false;
    // A queued callback still fires after stop(). One queued at generation 0 finds 1 here and
    // returns, even if start() has run again meanwhile.
    ++_generation;
    if (auto view = _view.lock())
        view->layer()->setChangeObserver(nullptr);
}

void FrameScheduler::scheduleFrame()
{
    if (!_running || _scheduled)
        return;
    _scheduled = true;
    uint64_t generation = _generation;
    foundation::RunLoop::main().performAfter(_frameInterval, [weak = weak_from_this(), generation] {
        if (auto scheduler = weak.lock())
            scheduler->drawFrame(generation);
    });
}

void FrameScheduler::drawFrame(uint64_t generation)
{
    if (generation != _generation || !_running)
        return;
    // Cleared before layout and drawing, so that a change made during them can schedule the
    // following frame.
    _scheduled = false;
    auto view = _view.lock();
    if (!view)
        return;
    // Layout comes before the changes are taken, so what it alters counts towards this frame.
    view->layoutIfNeeded();
    // Changes from here on ask for the next frame.
    view->layer()->takeChanges();
    gfx::Size size = view->bounds().size;
    if (!_canvas || _canvas->size() != size)
        _canvas = gfx::CairoContext::bitmap(size, _scale);
    else
        _canvas->clear();
    if (_canvas)
        Renderer::drawLayer(*view->layer(), *_canvas);
    ++_frameCount;
    if (_presenter)
        _presenter(_canvas ? _canvas->liveImage() : nullptr);
    // Running animations need further frames even when no change is reported.
    if (view->layer()->subtreeHasRunningAnimations())
        scheduleFrame();
}

} // namespace ui
