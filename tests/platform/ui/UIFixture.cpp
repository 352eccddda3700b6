/*
 * Puts the interface's shared state back to a known start around each test. The same clearing runs
 * before the window is made and again at the end.
 */
#include "tests/platform/ui/UIFixture.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TestKit.h"

namespace testing_support {

namespace {

void clearInterfaceState()
{
    if (auto responder = ui::Responder::firstResponder())
        responder->resignFirstResponder();
    // Walks a copy, since dismissing an alert may change the list of visible ones.
    for (auto alert : std::vector(ui::AlertView::visibleAlerts()))
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    ui::Keyboard::shared().reset();
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
}

} // namespace

UIFixture::UIFixture()
{
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::iphone());
    ui::testing::useClock(&clock());
    clearInterfaceState();
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
}

UIFixture::~UIFixture()
{
    clearInterfaceState();
    // The kit lets go of the clock before the base class destroys it.
    ui::testing::useClock(nullptr);
}

} // namespace testing_support
