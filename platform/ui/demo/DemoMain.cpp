/*
 * Runs a small application that shows the platform's controls. Two static objects register a
 * layout and an application delegate by name before main starts, and main then launches with the
 * delegate's name. The delegate builds the window and a navigation controller around the demo
 * screen; when that screen's view is first asked for, the layout creates the controls, stores them
 * in the controller and connects their actions to its methods.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ApplicationDelegateClasses.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>

namespace {

using namespace ui;

// The demonstration's only screen: a greeting that follows the text field, a switch that
// turns it grey, a button that shows an alert and another that pushes a second screen.
class DemoViewController : public ViewController, public AlertViewDelegate {
public:
    // The name has to equal the one the layout below is registered under; otherwise a plain view
    // is made and the control fields stay null.
    DemoViewController() : ViewController("DemoViewController") { setTitle("Kestrava UI"); }

    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::grey(0.94)); }

    void showAlertTapped(Control&) { showAlert(); }
    void showAlert()
    {
        auto alert = AlertView::make("Welcome", "This window is drawn by the platform layer.", weak(), "Close", {"Push"});
        alert->show();
    }
    void clickedButtonAtIndex(AlertView&, int index) override
    {
        // The close button counts as 0, so 1 is "Push".
        if (index == 1)
            pushNext();
    }
    void switchChanged(Control&) { greeting->setTextColor(toggle->isOn() ? gfx::Color::black() : gfx::Color::grey(0.5)); }
    // Typing "world" gives "Hello, world"; emptying the field returns to "Hello, reader", the text
    // the layout starts with.
    void textChanged(Control&) { greeting->setText("Hello, " + (field->text().empty() ? std::string("reader") : field->text())); }
    void pushNext(Control&) { pushNext(); }

    void pushNext()
    {
        auto next = std::make_shared<ViewController>();
        next->setTitle("Second screen");
        // Asking for the view here loads it at once, so the colour is in place before the push.
        // Without a navigation controller the new screen is simply released on return.
        next->view()->setBackgroundColor(gfx::Color::white());
        if (auto navigation = navigationController())
            navigation->pushViewController(next, true);
    }

    // shared_from_this() throws when no shared pointer owns the controller, so this can't be
    // called from the constructor. It returns the base type, hence the cast down before the
    // conversion to the delegate type.
    std::weak_ptr<AlertViewDelegate> weak()
    {
        return std::static_pointer_cast<DemoViewController>(shared_from_this());
    }

    // Filled in by the layout and null until the view is loaded. The action methods use them
    // untested, which holds because the layout connects those methods after setting all three.
    std::shared_ptr<Label> greeting;
    std::shared_ptr<Switch> toggle;
    std::shared_ptr<TextField> field;
};

const LayoutRegistration demoLayout("DemoViewController", [](LayoutBuilder& layout) -> std::shared_ptr<View> {
    // The cast to a reference throws if a controller of another class uses this layout name.
    auto& owner = dynamic_cast<DemoViewController&>(layout.owner());
    auto screen = layout.ownerAs<DemoViewController>();
    auto root = layout.add(std::make_shared<View>(gfx::Rect(0, 0, 320, 416)));
    // Lets the root follow its container's size, which differs with the status bar, the bars
    // around it and the orientation.
    root->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);

    owner.greeting = layout.add(std::make_shared<Label>(gfx::Rect(20, 24, 280, 30)));
    owner.greeting->setText("Hello, reader");
    owner.greeting->setFont(gfx::Font::boldSystemFont(22));
    owner.greeting->setBackgroundColor(gfx::Color::clear());
    root->addSubview(owner.greeting);

    owner.field = layout.add(std::make_shared<TextField>(gfx::Rect(20, 70, 280, 31)));
    owner.field->setBorderStyle(TextBorderStyle::RoundedRect);
    owner.field->setPlaceholder("Your name");
    owner.field->setFont(gfx::Font::systemFont(17));
    root->addSubview(owner.field);

    auto switchLabel = layout.add(std::make_shared<Label>(gfx::Rect(20, 124, 180, 27)));
    switchLabel->setText("Dark greeting");
    switchLabel->setBackgroundColor(gfx::Color::clear());
    root->addSubview(switchLabel);
    owner.toggle = layout.add(std::make_shared<Switch>(gfx::Rect(221, 124, 0, 0)));
    // Set before the action is connected below, so this first value can't reach switchChanged.
    owner.toggle->setOn(true);
    root->addSubview(owner.toggle);

    auto alertButton = layout.add(Button::buttonWithType(ButtonType::RoundedRect));
    alertButton->setFrame({20, 176, 280, 44});
    alertButton->setTitle("Show an alert", ControlStateNormal);
    root->addSubview(alertButton);

    auto pushButton = layout.add(Button::buttonWithType(ButtonType::RoundedRect));
    pushButton->setFrame({20, 236, 280, 44});
    pushButton->setTitle("Push a screen", ControlStateNormal);
    root->addSubview(pushButton);

    // Empty when the view is loaded inside the controller's constructor; the controls are then
    // still built, but without actions.
    if (screen) {
        alertButton->addTarget(screen, &DemoViewController::showAlertTapped, ControlEventTouchUpInside);
        // The cast picks the overload that takes the control, since pushNext also exists without
        // arguments.
        pushButton->addTarget(screen, static_cast<void (DemoViewController::*)(Control&)>(&DemoViewController::pushNext),
            ControlEventTouchUpInside);
        owner.toggle->addTarget(screen, &DemoViewController::switchChanged, ControlEventValueChanged);
        owner.field->addTarget(screen, &DemoViewController::textChanged, ControlEventEditingChanged);
    }
    return root;
});

// Owns the window and the navigation controller for as long as the application runs its delegate.
// The window registry holds only weak references, so without the member the window would be gone
// once launching returns.
class DemoAppDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application&, const foundation::Value&) override
    {
        _window = std::make_shared<Window>(Screen::main().bounds());
        _window->setBackgroundColor(gfx::Color::black());
        // Made as a shared object before its view is asked for, so that the layout can connect the
        // actions.
        auto screen = std::make_shared<DemoViewController>();
        _navigation = NavigationController::withRootViewController(screen);
        _navigation->navigationBar()->setTintColor(gfx::Color(0.55, 0.08, 0.12));
        // A starting size only: adding the view to the window replaces it with the application
        // frame.
        _navigation->view()->setFrame(_window->bounds());
        _window->addSubview(_navigation->view());
        _window->makeKeyAndVisible();
        // The alert comes up shortly after launch, so that a snapshot shows it too.
        std::weak_ptr<DemoViewController> weak = screen;
        // The weak reference keeps the waiting call from prolonging the controller's life; if the
        // controller is gone by then, no alert is shown.
        foundation::RunLoop::main().performAfter(0.5, [weak] {
            if (auto screen = weak.lock())
                screen->showAlert();
        });
        return true;
    }

private:
    std::shared_ptr<Window> _window;
    std::shared_ptr<NavigationController> _navigation;
};

// Registered under the same name that main passes on.
const ApplicationDelegateRegistration demoDelegate("DemoAppDelegate", [] { return std::make_shared<DemoAppDelegate>(); });

} // namespace

int main(int argc, char** argv)
{
    return ui::applicationMain(argc, argv, nullptr, "DemoAppDelegate");
}
