#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace foundation {
class Bundle;
}

// The iPad's root screen, kept by the application delegate for the whole run. For now its
// layout "MainController_iPad" makes only the screen's empty view. Main thread only.
class MainController : public ui::ViewController {
public:
    explicit MainController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
};
