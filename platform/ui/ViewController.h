#pragma once

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Rect.h"
#include "platform/ui/LayoutObject.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}

namespace ui {

class NavigationController;
class View;

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };
enum class ModalPresentationStyle { FullScreen = 0, PageSheet = 1, FormSheet = 2, CurrentContext = 3 };

// The controller of one screen's view. The view is made lazily, the first time anyone
// asks for it: from the layout registered under the controller's layout name, or a plain
// view, and then viewDidLoad runs. Appearance, rotation and modal presentation follow the
// order phones keep. Always made as a shared object (std::make_shared); asked for
// its view inside a constructor it loads it too, but weak references to the controller
// taken then are empty, so layouts that connect actions to it need it made first.
// Main thread only.
class ViewController : public Responder, public LayoutObject, public std::enable_shared_from_this<ViewController> {
public:
    explicit ViewController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
    ~ViewController() override;

    const std::string& nibName() const { return _nibName; }
    const std::shared_ptr<foundation::Bundle>& nibBundle() const { return _nibBundle; }

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return bool(_view); }
    void setView(std::shared_ptr<View> view);
    // Makes the view when there is no layout of the controller's name: a plain view of the
    // screen's size. Subclasses may make their own.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // Appearance. The platform calls these around showing and hiding the view; containers
    // pass them on to the children they show.
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}
    // Drives the calls above: each transition calls the will-operation once and the
    // did-operation once, and a repeated begin in the same direction is ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return _appearance == Appearance::Appeared; }
    bool isAppearing() const { return _appearance == Appearance::Appearing; }

    const std::string& title() const { return _title; }
    // Also the navigation item's title. Observers hear of every change.
    void setTitle(std::string title);
    using TitleObserver = std::function<void(ViewController&)>;
    uint64_t addTitleObserver(TitleObserver observer);
    void removeTitleObserver(uint64_t observer);

    NavigationItem& navigationItem() { return *_navigationItem; }
    const std::shared_ptr<NavigationItem>& navigationItemPointer() const { return _navigationItem; }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<ViewController> parentViewController() const { return _parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return _children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    bool hidesBottomBarWhenPushed() const { return _hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { _hidesBottomBarWhenPushed = hides; }

    // Rotation. The default agrees to portrait only, as phones do.
    foundation::InterfaceOrientation interfaceOrientation() const { return _interfaceOrientation; }
    virtual bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation);
    virtual void willRotateToInterfaceOrientation(foundation::InterfaceOrientation, double /*duration*/) {}
    // Runs inside the rotation's animation block, after the view took its new size.
    virtual void willAnimateRotationToInterfaceOrientation(foundation::InterfaceOrientation, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(foundation::InterfaceOrientation) {}
    // Rotates this controller (when it agrees), its children and what it presents: the
    // will-rotate calls, then the view takes `frame` in one animation of `duration`
    // in which the will-animate calls run, then the did-rotate calls when it ends.
    // Answers whether it rotated.
    bool rotateToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration, const gfx::Rect& frame);
    // The orientation without callbacks, for a controller that starts in it.
    void setInterfaceOrientation(foundation::InterfaceOrientation orientation);

    // Modal presentation over the presenter's window. Full-screen styles cover the
    // presenter, whose view leaves the window until the dismissal; the sheets (on a pad)
    // leave it shown beneath a dimming view and its appearance unchanged.
    ModalTransitionStyle modalTransitionStyle() const { return _transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { _transitionStyle = style; }
    ModalPresentationStyle modalPresentationStyle() const { return _presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { _presentationStyle = style; }
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated)
    {
        presentViewController(std::move(controller), animated);
    }
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
    std::shared_ptr<ViewController> presentedViewController() const { return _presented; }
    std::shared_ptr<ViewController> presentingViewController() const { return _presenting.lock(); }
    std::shared_ptr<ViewController> modalViewController() const { return _presented; }

    // The root view's controller comes next after its view in the responder chain; the
    // controller passes on to the view's superview.
    std::shared_ptr<Responder> nextResponder() const override;

    // The controller whose root view this is, if any.
    static std::shared_ptr<ViewController> controllerOfView(const View& view);
    // Called by the view tree when this controller's root view enters or leaves a window
    // outside of any container's transition (a view added to the window directly).
    void rootViewMovedToWindow(bool inWindow);

protected:
    // Containers pass appearance and rotation on to the children they show; by default
    // those are all children.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return _children; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    void loadViewIfNeeded();
    // Whether some container or presentation already runs this controller's transitions.
    bool hasManagedAppearance() const;
    void forwardWillRotate(foundation::InterfaceOrientation orientation, double duration);
    void forwardWillAnimateRotation(foundation::InterfaceOrientation orientation, double duration);
    void forwardDidRotate(foundation::InterfaceOrientation from);
    std::shared_ptr<ViewController> presentationRoot();
    void finishPresentation(const std::shared_ptr<ViewController>& presented, bool covers, std::function<void()> completion);
    void finishDismissal(const std::shared_ptr<ViewController>& presented, bool covers, std::function<void()> completion);

    std::string _nibName;
    std::shared_ptr<foundation::Bundle> _nibBundle;
    std::shared_ptr<View> _view;
    bool _loading = false;
    Appearance _appearance = Appearance::Disappeared;
    bool _appearanceAnimated = false;
    std::string _title;
    std::vector<std::pair<uint64_t, TitleObserver>> _titleObservers;
    uint64_t _nextTitleObserver = 1;
    std::shared_ptr<NavigationItem> _navigationItem = std::make_shared<NavigationItem>();
    std::weak_ptr<ViewController> _parent;
    std::vector<std::shared_ptr<ViewController>> _children;
    bool _hidesBottomBarWhenPushed = false;
    foundation::InterfaceOrientation _interfaceOrientation = foundation::InterfaceOrientation::Portrait;
    ModalTransitionStyle _transitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle _presentationStyle = ModalPresentationStyle::FullScreen;
    std::shared_ptr<ViewController> _presented;
    std::weak_ptr<ViewController> _presenting;
    // While presenting: whether the presented view covers this one, which then leaves
    // the window (and where it goes back), and the dimming view under a sheet.
    bool _presentationCovers = true;
    std::weak_ptr<View> _coveredSuperview;
    std::shared_ptr<View> _dimmingView;
    bool _transitioning = false;
};

} // namespace ui
