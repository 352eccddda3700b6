#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/URLOpener.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class ManualClock;
}

namespace ui {

class AlertView;
class ScrollView;
class View;
class Window;

// Drives the interface the way a reader does, for tests: touches through the window's
// dispatcher (so hit testing, gesture recognisers and the responder chain all take part),
// typing into the first responder, the visible alert's buttons, and time from a manual
// clock. Nothing sleeps.
namespace testing {

// The clock that the steps of a gesture advance; tests hand in theirs (null: none, and
// the steps then only run the pending work).
void useClock(foundation::ManualClock* clock);
// Advances the clock (and so fires what falls due), or runs the pending work.
void advance(double seconds);

// A tap at the view's centre, or at a point of the window; false when nothing there
// takes touches.
bool tap(const std::shared_ptr<View>& view);
bool tapAt(const std::shared_ptr<Window>& window, gfx::Point point);
// A finger from `from` to `to` (the view's coordinates) in `steps` moves over `duration`.
void swipe(const std::shared_ptr<View>& view, gfx::Point from, gfx::Point to, double duration = 0.15, int steps = 6);
// Drags the content of a view (a scroll view) by `distance` from its centre in `steps`
// moves one frame apart, and lifts the finger when `release`, after holding it still for
// `pause` seconds.
void drag(const std::shared_ptr<View>& view, gfx::Point distance, int steps = 10, bool release = true, double pause = 0);
// A finger that stays down while the clock runs (long presses).
void press(const std::shared_ptr<View>& view, double seconds);

// Scrolls the content by `distance` (positive: further into it) with a finger that holds
// still before it lifts, so that nothing decelerates afterwards.
void scrollBy(const std::shared_ptr<ScrollView>& view, gfx::Point distance);
// A quick sideways swipe across the middle of a view (a cell): to the right for a
// positive distance.
void swipeHorizontally(const std::shared_ptr<View>& view, double distance);
// Brings the row into view when it is not (without animation) and taps its cell; false
// when the table has no such row.
bool tapRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);
// The table's cells in view that are of the class, in row order.
template <typename Cell>
std::vector<std::shared_ptr<Cell>> visibleCellsOf(const std::shared_ptr<TableView>& table)
{
    std::vector<std::shared_ptr<Cell>> cells;
    if (!table)
        return cells;
    for (const auto& cell : table->visibleCells()) {
        if (auto typed = std::dynamic_pointer_cast<Cell>(cell))
            cells.push_back(typed);
    }
    return cells;
}

// Typing into the first responder; "\n" is the return key.
bool typeText(const std::string& text);
bool pressBackspace();

// The alert shown now, the front-most one.
std::shared_ptr<AlertView> visibleAlert();
// Taps the visible alert's button with that index or title, once the alert has come in,
// and lets it go out.
bool pressAlertButton(int index);
bool pressAlertButton(const std::string& title);

// Stands in for the desktop's opener: the same rule on which URLs may go out, and a list
// of those that would have.
class RecordingURLOpener final : public URLOpener {
public:
    bool canOpenURL(const foundation::URL& url) const override { return _policy.canOpenURL(url); }
    bool openURL(const foundation::URL& url) override;
    const std::vector<std::string>& opened() const { return _opened; }

private:
    DesktopURLOpener _policy;
    std::vector<std::string> _opened;
};

// The key window drawn as it shows now.
std::shared_ptr<gfx::Image> renderKeyWindow(double scale = 1);

} // namespace testing

} // namespace ui
