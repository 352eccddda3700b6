#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// What the iPad root asks of the application delegate when it first shows: the launch
// overlay over a controller. The application layer implements it; screens reach it through
// the running application's delegate, never by naming the delegate's class.
class LaunchOverlayHost {
public:
    virtual ~LaunchOverlayHost() = default;
    virtual void initLoaderViewInController(const std::shared_ptr<ui::ViewController>& host) = 0;
};
