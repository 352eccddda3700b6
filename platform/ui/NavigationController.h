#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

// A stack of view controllers, of which the top one shows below a navigation bar. Pushing
// and popping slide the views sideways and call the appearance operations in the
// platform's order (the one leaving hears will-disappear before the one coming hears
// will-appear, and the did-operations follow in the same order once the slide ends), but
// only while the navigation controller itself is on screen.
class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    template <typename Controller = NavigationController>
    static std::shared_ptr<Controller> withRootViewController(std::shared_ptr<ViewController> root)
    {
        auto navigation = std::make_shared<Controller>();
        navigation->setViewControllers({std::move(root)}, false);
        return navigation;
    }
    NavigationController() = default;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The popped controller; nothing when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
        bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return _barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { _delegate = std::move(delegate); }

    // The top controller decides.
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;
    void loadView() override;

    // Where the top controller's view goes: below the bar unless it is hidden.
    gfx::Rect contentFrame();
    void layoutContent();

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    // Shows `to` in place of `from`: the appearance calls (when on screen), the slide, and
    // the removal of `from`'s view at the end. `forward` for pushes.
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool forward, bool animated);
    void finishPendingTransition();
    void updateBarItems();

    std::shared_ptr<NavigationBar> _bar;
    bool _barHidden = false;
    std::weak_ptr<NavigationControllerDelegate> _delegate;
    // While a slide runs: the steps that end it, run early if another change comes first.
    std::function<void()> _pendingFinish;
    uint64_t _transitionGeneration = 0;
    // The controller whose appearance calls are in flight.
    std::shared_ptr<ViewController> _shown;
};

} // namespace ui
