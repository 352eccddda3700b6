#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };

// A row of segments, each a title or an image, of which one (or none) is selected. A tap
// on a segment selects it and sends a value change; a momentary control selects nothing.
// Insertion clamps the index into the row; removal of a segment that is not there does
// nothing, and the selection follows its segment.
class SegmentedControl : public Control {
public:
    static constexpr int noSegment = -1;

    using Control::Control;
    SegmentedControl(const gfx::Rect& frame, const std::vector<std::string>& titles);

    int numberOfSegments() const { return int(_segments.size()); }
    void insertSegmentWithTitle(std::string title, int index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<gfx::Image> image, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setTitle(std::string title, int index);
    std::string titleForSegmentAtIndex(int index) const;
    void setImage(std::shared_ptr<gfx::Image> image, int index);
    std::shared_ptr<gfx::Image> imageForSegmentAtIndex(int index) const;
    void setEnabledForSegmentAtIndex(bool enabled, int index);
    bool isEnabledForSegmentAtIndex(int index) const;

    int selectedSegmentIndex() const { return _selected; }
    // An index outside the row selects nothing.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return _momentary; }
    void setMomentary(bool momentary) { _momentary = momentary; }
    SegmentedControlStyle segmentedControlStyle() const { return _style; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    std::optional<gfx::Color> tintColor() const { return _tint; }
    void setTintColor(std::optional<gfx::Color> tint);

    // The segment under a point of the control, or noSegment.
    int segmentAtPoint(gfx::Point point) const;
    gfx::Rect rectForSegmentAtIndex(int index) const;

    void endTrackingWithTouch(const Touch& touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    struct Segment {
        std::string title;
        std::shared_ptr<gfx::Image> image;
        bool enabled = true;
    };
    void insert(Segment segment, int index);
    bool valid(int index) const { return index >= 0 && index < numberOfSegments(); }

    std::vector<Segment> _segments;
    int _selected = noSegment;
    bool _momentary = false;
    SegmentedControlStyle _style = SegmentedControlStyle::Plain;
    std::optional<gfx::Color> _tint;
};

} // namespace ui
