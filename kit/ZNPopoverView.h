#pragma once

#include "kit/ZNPopoverArrowDirection.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The panel of a kit popover: a rounded outline with an arrow aimed at a point, a tinted
// gradient header and fill, a title, and the hosted view (the content controller's view)
// laid out by the arrow's side. The hosted view is a subview, known here only weakly.
// Main thread only.
class ZNPopoverView : public ui::View {
public:
    static std::shared_ptr<ZNPopoverView> initWithFrame(const gfx::Rect& frame);
    explicit ZNPopoverView(const gfx::Rect& frame);
    ~ZNPopoverView() override;

    // 0 until the popover places the panel; any value but the five directions draws no
    // arrow and leaves the layout as it is.
    unsigned arrowDirection() const { return _arrowDirection; }
    void setArrowDirection(unsigned direction);
    void addContentView(const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ui::View> contentView() const { return _contentView.lock(); }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }

    // The label shows a new title at once; the hosted view moves at the next layout.
    const std::string& title() const { return _title; }
    void setTitle(std::string title);
    gfx::Point relativeOrigin() const { return _relativeOrigin; }
    void setRelativeOrigin(gfx::Point origin) { _relativeOrigin = origin; }
    // 0 to 4; other values draw as 1. The popover asks for the redraw.
    int tint() const { return _tint; }
    void setTint(int tint) { _tint = tint; }
    bool draw3dBorder() const { return _draw3dBorder; }
    void setDraw3dBorder(bool draws) { _draw3dBorder = draws; }
    bool border() const { return _border; }
    // NO clips the panel and the hosted view, rounds the hosted view and drops the 3D
    // frame; YES changes nothing else.
    void setBorder(bool border);

    // The outline with its arrow, inset by `width` (by 10 without a border).
    gfx::Path newContentPathWithBorderWidth(double width, unsigned arrowDirection) const;
    gfx::Gradient newGradient() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void setupViews();
    void layoutSubviews() override;
    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;

private:
    unsigned _arrowDirection = 0;
    std::weak_ptr<ui::View> _contentView;
    std::shared_ptr<ui::Label> _titleLabel;
    std::string _title;
    gfx::Point _relativeOrigin;
    int _tint = 1;
    bool _draw3dBorder = true;
    bool _border = true;
};
