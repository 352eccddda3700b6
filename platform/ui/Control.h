#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class ControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// A view that turns touches into control events and sends them to its targets: touch
// down, drags inside and outside, touch up inside or outside (a finger counts as inside
// within a margin around the bounds, as on phones), value changes and editing.
// Changes of the enabled, highlighted and selected states lay the control out and
// redraw it.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    // How far outside its bounds a finger still counts as inside.
    static constexpr double touchSlop = 70;

    using View::View;

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected);
    // ControlState flags.
    unsigned state() const;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return _horizontalAlignment; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return _verticalAlignment; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

    // Targets are held weakly; actions run in the order they were added.
    template <typename Target, typename Argument>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Argument&), unsigned events)
    {
        addAction(bindAction<Control>(target, action), events, target.get());
    }
    template <typename Target>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(), unsigned events)
    {
        addAction(bindAction<Control>(target, action), events, target.get());
    }
    void addAction(Action action, unsigned events, const void* target = nullptr);
    // Every action of the target for those events (null target: of every target).
    void removeTarget(const void* target, unsigned events);
    unsigned allControlEvents() const;
    virtual void sendActionsForControlEvents(unsigned events);

    bool isTracking() const { return _tracking; }
    bool isTouchInside() const { return _touchInside; }

    // Tracking, for subclasses: the first touch on the control, its moves, its end.
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event);
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event);
    virtual void endTrackingWithTouch(const Touch& touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    bool isInsideForTracking(gfx::Point point) const;

private:
    struct TargetAction {
        const void* target;
        Action action;
        unsigned events;
    };

    bool _enabled = true;
    bool _highlighted = false;
    bool _selected = false;
    bool _tracking = false;
    bool _touchInside = false;
    ControlContentHorizontalAlignment _horizontalAlignment = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment _verticalAlignment = ControlContentVerticalAlignment::Center;
    std::vector<TargetAction> _actions;
    std::shared_ptr<Touch> _trackedTouch;
};

} // namespace ui
