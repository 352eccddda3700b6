#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace foundation {
class Bundle;
}

// The iPhone's article list, the root of its navigation stack. For now its layout
// "FirstViewController_iPhone" makes only the screen's empty view. Main thread only.
class FirstViewController : public ui::ViewController {
public:
    explicit FirstViewController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
};
