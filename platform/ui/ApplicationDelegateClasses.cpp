/*
 * Looks up delegate factories by class name in one shared map and calls the one found to build a
 * delegate.
 */
#include "platform/ui/ApplicationDelegateClasses.h"

#include <map>

namespace ui {

namespace {

std::map<std::string, ApplicationDelegateClasses::Factory, std::less<>>& classes()
{
    // Built on first use, so a registration from another file's static initializer finds the map
    // ready, whatever the initialization order.
    static std::map<std::string, ApplicationDelegateClasses::Factory, std::less<>> map;
    return map;
}

} // namespace

void ApplicationDelegateClasses::registerClass(std::string name, Factory factory)
{
    if (factory)
        classes()[std::move(name)] = std::move(factory);
}

bool ApplicationDelegateClasses::contains(std::string_view name)
{
    return classes().find(name) != classes().end();
}

std::shared_ptr<ApplicationDelegate> ApplicationDelegateClasses::make(std::string_view name)
{
    auto found = classes().find(name);
    if (found == classes().end())
        return nullptr;
    return found->second();
}

} // namespace ui
