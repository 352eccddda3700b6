#pragma once

#include "platform/ui/ApplicationDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

// Application delegate classes by name, so that a program's entry point can name its
// delegate by a class name, as phones' entry points do. Register at start-up (or with a static
// ApplicationDelegateRegistration beside the class).
class ApplicationDelegateClasses {
public:
    using Factory = std::function<std::shared_ptr<ApplicationDelegate>()>;

    static void registerClass(std::string name, Factory factory);
    static bool contains(std::string_view name);
    // A new delegate of that class; null for a name nobody registered.
    static std::shared_ptr<ApplicationDelegate> make(std::string_view name);
};

struct ApplicationDelegateRegistration {
    ApplicationDelegateRegistration(std::string name, ApplicationDelegateClasses::Factory factory)
    {
        ApplicationDelegateClasses::registerClass(std::move(name), std::move(factory));
    }
};

} // namespace ui
