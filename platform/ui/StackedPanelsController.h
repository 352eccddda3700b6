#pragma once

#include "platform/ui/StackedPanelsPlacement.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class PanGestureRecognizer;
class StackedPanelsController;
class View;

class StackedPanelsDelegate {
public:
    virtual ~StackedPanelsDelegate() = default;
    // While the reader drags a panel sideways: how far it has moved since the drag began
    // (positive to the right).
    virtual void stackedPanelsDidPanPanel(StackedPanelsController&, ViewController& /*panel*/, double /*offset*/) {}
};

// A tablet container: a fixed root panel at the left edge, and panels pushed onto it that
// stand side by side to its right, each in a wrapper view the container makes (the panel's
// view fills its wrapper, resizing with it). The owner sizes the wrappers; the container
// places them horizontally:
// - uncovered: the first panel stands at the large left inset, each next one right after
//   the one before it (panels may run off the right edge);
// - a panel brought to the rightmost position: its right edge at the container's right
//   edge, though never left of the left inset and never right of its uncovered place;
//   panels before it move left under it as far as needed to show as much of each as fits,
//   never left of the left inset; panels after it follow right after it.
// A horizontal drag on a panel moves it and the panels after it (the delegate hears the
// offset); on release the stack settles, animated, in the arrangement nearest to where the
// panel was let go (a flick counts in its direction). Later panels cover earlier ones, all
// of them cover the root panel. Appearance and rotation reach the root and every panel.
// Main thread only.
class StackedPanelsController : public ViewController {
public:
    static constexpr double animationDuration = 0.3;

    explicit StackedPanelsController(std::shared_ptr<ViewController> rootPanel);

    const std::shared_ptr<ViewController>& rootPanel() const;
    // The pushed panels, the first pushed first.
    const std::vector<std::shared_ptr<ViewController>>& panels() const;

    std::shared_ptr<StackedPanelsDelegate> delegate() const;
    void setDelegate(std::weak_ptr<StackedPanelsDelegate> delegate);

    // The insets take effect at the next placement.
    double largeLeftInset() const;
    void setLargeLeftInset(double inset);
    double leftInset() const;
    void setLeftInset(double inset);

    // A new panel enters at the right of the last one and is brought to the rightmost
    // position. Pushing a panel already in the stack does nothing.
    void pushPanel(std::shared_ptr<ViewController> panel, bool animated);
    // Removes the panel and every panel after it (they slide out to the right); a panel
    // not in the stack changes nothing. When the panel at the rightmost position goes, the
    // one before the popped panel takes its place (the root panel is uncovered when none is
    // left).
    void popPanel(const std::shared_ptr<ViewController>& panel, bool animated);
    // Brings a panel of the stack to the rightmost position; others are ignored.
    void bringPanelToFront(const std::shared_ptr<ViewController>& panel, bool animated);
    void uncoverRootPanel(bool animated);
    // Places every wrapper again for the current arrangement and the wrappers' sizes
    // (after the owner changed sizes or the container's frame).
    void layoutPanels();

    // The wrapper of the root panel or of a pushed panel; null for any other controller.
    std::shared_ptr<View> wrapperOfPanel(const ViewController& panel) const;
    void setPanelWidth(const ViewController& panel, double width);
    void setPanelHeight(const ViewController& panel, double height);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

private:
    std::shared_ptr<View> makeWrapper(ViewController& panel);
    // The root panel becomes a child once the container is a shared object, before any
    // pushed panel, so appearance and rotation reach it first.
    void adoptRootPanel();
    std::optional<size_t> indexOfPanel(const ViewController& panel) const;
    StackedPanelsPlacement placement();
    std::vector<double> currentPositions() const;
    void moveWrappers(const std::vector<double>& positions, size_t from = 0);
    void moveToArrangement();
    // Moves every wrapper to the current arrangement; the completion runs once they stand there.
    void placePanels(bool animated, std::function<void()> completion = {});
    // The changes in one animation of animationDuration, or at once.
    void runChanges(bool animated, const std::function<void()>& changes, std::function<void()> completion);
    bool isOnScreen() const { return isAppeared() || isAppearing(); }
    void handlePan(PanGestureRecognizer& pan);

    struct Drag {
        std::weak_ptr<View> wrapper;
        std::vector<double> start;
    };

    std::shared_ptr<ViewController> _rootPanel;
    std::shared_ptr<View> _rootWrapper;
    std::vector<std::shared_ptr<ViewController>> _panels;
    // The wrapper of each pushed panel, in the order of _panels.
    std::vector<std::shared_ptr<View>> _wrappers;
    std::weak_ptr<StackedPanelsDelegate> _delegate;
    double _largeLeftInset = 0;
    double _leftInset = 0;
    StackedPanelsArrangement _arrangement;
    // While the reader drags a panel; any other placement ends it.
    std::optional<Drag> _drag;
};

} // namespace ui
