/*
 * Plays touches, typing and alert presses into the live interface and moves time on between the
 * steps. Gestures turn a view's point into a window point after layout, then send down, move and
 * up to the window's dispatcher, with advance() in between so that timers and pending work get
 * their turn. The higher helpers build on the lower ones: tapRow() and pressAlertButton() end in
 * tap(), scrollBy() in drag(), swipeHorizontally() in swipe(). One clock pointer, set by
 * useClock(), is shared by them all.
 */
#include "platform/ui/TestKit.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

namespace ui::testing {

namespace {

constexpr double frame = 1.0 / 60;
// Every gesture here uses this one touch id, so they play one finger at a time.
constexpr int mouse = 0;

// Returns a reference so that useClock() can replace the pointer. The clock is not owned and has
// to stay alive until another, or null, is set.
foundation::ManualClock*& clock()
{
    static foundation::ManualClock* current = nullptr;
    return current;
}

struct Finger {
    std::shared_ptr<TouchDispatcher> dispatcher;
    gfx::Point origin;
};

// Where the view's point is in its window, and that window's dispatcher.
std::optional<Finger> fingerOn(const std::shared_ptr<View>& view, gfx::Point point)
{
    if (!view)
        return std::nullopt;
    auto window = view->window();
    if (!window)
        return std::nullopt;
    // Where the view is once the tree is laid out, as the reader sees it.
    window->layoutIfNeeded();
    return Finger{TouchDispatcher::forWindow(window), view->convertPointToView(point, nullptr)};
}

gfx::Point middle(const View& view)
{
    gfx::Rect box = view.bounds();
    return box.center();
}

} // namespace

void useClock(foundation::ManualClock* manualClock)
{
    clock() = manualClock;
}

void advance(double seconds)
{
    // Without a manual clock the seconds are ignored and only work already pending runs.
    if (clock())
        clock()->advance(seconds);
    else
        foundation::RunLoop::main().runPending();
}

bool tapAt(const std::shared_ptr<Window>& window, gfx::Point point)
{
    auto dispatcher = TouchDispatcher::forWindow(window);
    if (!dispatcher)
        return false;
    dispatcher->touchDown(mouse, point);
    // A touch that no view took leaves nothing active, so there is no finger to lift.
    if (!dispatcher->hasActiveTouches())
        return false;
    advance(0.05);
    dispatcher->touchUp(mouse, point);
    // No time passes, but work that the lift made due gets to run before the caller checks the
    // result.
    advance(0);
    return true;
}

bool tap(const std::shared_ptr<View>& view)
{
    auto window = view ? view->window() : nullptr;
    if (!window)
        return false;
    window->layoutIfNeeded();
    return tapAt(window, view->convertPointToView(middle(*view), nullptr));
}

void swipe(const std::shared_ptr<View>& view, gfx::Point from, gfx::Point to, double duration, int steps)
{
    // Both ends are converted before the finger goes down, so content that moves during the swipe
    // does not bend its path.
    auto start = fingerOn(view, from);
    auto end = fingerOn(view, to);
    if (!start || !end || steps < 1)
        return;
    start->dispatcher->touchDown(mouse, start->origin);
    for (int step = 1; step <= steps; ++step) {
        advance(duration / steps);
        // Computed from the step rather than summed up, so the last move lands on the end: with 6
        // steps the shares run 1/6, 2/6 up to 1. The default 0.15 seconds gives 0.025 per step.
        double share = double(step) / steps;
        start->dispatcher->touchMove(mouse, {start->origin.x + (end->origin.x - start->origin.x) * share,
                                                start->origin.y + (end->origin.y - start->origin.y) * share});
    }
    start->dispatcher->touchUp(mouse, end->origin);
    advance(0);
}

void drag(const std::shared_ptr<View>& view, gfx::Point distance, int steps, bool release, double pause)
{
    if (!view || steps < 1)
        return;
    auto finger = fingerOn(view, middle(*view));
    if (!finger)
        return;
    finger->dispatcher->touchDown(mouse, finger->origin);
    gfx::Point at = finger->origin;
    for (int step = 1; step <= steps; ++step) {
        advance(frame);
        double share = double(step) / steps;
        at = {finger->origin.x + distance.x * share, finger->origin.y + distance.y * share};
        finger->dispatcher->touchMove(mouse, at);
    }
    // The finger stays down for the caller, who can look at the view in the middle of a drag.
    if (!release)
        return;
    // The finger rests at its last position for one frame plus the pause; scrollBy() passes 0.2,
    // which makes about 0.217 seconds.
    advance(frame + pause);
    finger->dispatcher->touchUp(mouse, at);
}

void press(const std::shared_ptr<View>& view, double seconds)
{
    if (!view)
        return;
    auto finger = fingerOn(view, middle(*view));
    if (!finger)
        return;
    finger->dispatcher->touchDown(mouse, finger->origin);
    // The finger does not move while the time passes, so a recogniser that waits on a timer can
    // fire before the lift.
    advance(seconds);
    finger->dispatcher->touchUp(mouse, finger->origin);
    advance(0);
}

void scrollBy(const std::shared_ptr<ScrollView>& view, gfx::Point distance)
{
    // Held still for longer than a pan keeps its velocity, so the content stays put.
    drag(view, {-distance.x, -distance.y}, 10, true, 0.2);
    advance(0);
}

void swipeHorizontally(const std::shared_ptr<View>& view, double distance)
{
    if (!view)
        return;
    gfx::Point centre = middle(*view);
    // With the centre at x = 160 and a distance of 100 the finger goes from 110 to 210; a negative
    // distance swaps the ends.
    swipe(view, {centre.x - distance / 2, centre.y}, {centre.x + distance / 2, centre.y});
}

bool tapRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath)
{
    // The section is checked before the table is asked for that section's row count.
    if (!table || indexPath.section() >= table->numberOfSections()
        || indexPath.row() >= table->numberOfRowsInSection(indexPath.section()) || indexPath.row() < 0)
        return false;
    // A cell may exist while its centre is out of sight, and the centre is what tap() hits, so
    // such a row is scrolled in too.
    if (!table->cellForRowAtIndexPath(indexPath) || !table->bounds().contains(table->rectForRowAtIndexPath(indexPath).center()))
        table->scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    // Asked for again, as the scroll may have brought the cell into being.
    auto cell = table->cellForRowAtIndexPath(indexPath);
    return cell && tap(cell);
}

bool typeText(const std::string& text)
{
    // The shared pointer keeps the responder alive while the raw input pointer is in use.
    auto responder = Responder::firstResponder();
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    if (!input)
        return false;
    // One character at a time, as keys arrive; a line break is the return key.
    size_t start = 0;
    while (start < text.size()) {
        size_t length = characterLength(static_cast<unsigned char>(text[start]));
        input->insertText(text.substr(start, length));
        start += length;
        // The input may have given up the first responder (return key).
        responder = Responder::firstResponder();
        // If another input took over, the remaining characters go there. If none did, they are
        // dropped and the result is still true, as typing had begun.
        input = dynamic_cast<KeyInput*>(responder.get());
        if (!input)
            break;
    }
    return true;
}

bool pressBackspace()
{
    auto responder = Responder::firstResponder();
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    if (!input)
        return false;
    // True means that an input got the key, even if it had no text to delete.
    input->deleteBackward();
    return true;
}

std::shared_ptr<AlertView> visibleAlert()
{
    const auto& alerts = AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

bool pressAlertButton(int index)
{
    auto alert = visibleAlert();
    if (!alert)
        return false;
    auto button = alert->buttonAtIndex(index);
    if (!button)
        return false;
    // The reader waits for the alert to stand, then taps it through the touch path, so
    // that a veil or a hidden button would show in the test.
    advance(0.3);
    if (!tap(button))
        return false;
    advance(0.3);
    return true;
}

bool pressAlertButton(const std::string& title)
{
    auto alert = visibleAlert();
    if (!alert)
        return false;
    // With equal titles the button with the lowest index is pressed.
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) == title)
            return pressAlertButton(i);
    }
    return false;
}

bool RecordingURLOpener::openURL(const foundation::URL& url)
{
    if (!canOpenURL(url))
        return false;
    // Nothing is opened; an address that the policy refuses is not recorded either.
    _opened.push_back(url.absoluteString());
    return true;
}

std::shared_ptr<gfx::Image> renderKeyWindow(double scale)
{
    auto window = Window::keyWindow();
    return window ? Renderer::renderScreen(*window, scale) : nullptr;
}

} // namespace ui::testing
