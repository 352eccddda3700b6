#pragma once

#include "platform/foundation/Clock.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>

namespace testing_support {

// A key window holding one plain screen that presents sheets, with the test kit on the
// given manual clock. (Header only: the test programs that use it link the view layer.)
struct PresentingWindow {
    explicit PresentingWindow(foundation::ManualClock& clock)
    {
        ui::testing::useClock(&clock);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        presenter = std::make_shared<ui::ViewController>();
        window->addSubview(presenter->view());
        ui::testing::advance(0);
    }
    ~PresentingWindow() { ui::testing::useClock(nullptr); }
    PresentingWindow(const PresentingWindow&) = delete;
    PresentingWindow& operator=(const PresentingWindow&) = delete;

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
};

} // namespace testing_support
