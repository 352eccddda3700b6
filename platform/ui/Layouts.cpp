#include "platform/ui/Layouts.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace ui {

namespace {

std::map<std::string, Layouts::Builder, std::less<>>& builders()
{
    static std::map<std::string, Layouts::Builder, std::less<>> map;
    return map;
}

} // namespace

std::shared_ptr<ViewController> LayoutBuilder::ownerPointer() const
{
    return _owner.weak_from_this().lock();
}

void LayoutBuilder::awakeAll()
{
    // A copy: an object may add views of its own while it wakes.
    auto objects = _objects;
    for (const auto& object : objects)
        object->awakeFromNib();
}

void Layouts::registerLayout(std::string name, Builder builder)
{
    if (builder)
        builders()[std::move(name)] = std::move(builder);
}

bool Layouts::contains(std::string_view name)
{
    return builders().find(name) != builders().end();
}

std::shared_ptr<View> Layouts::load(std::string_view name, ViewController& owner, const foundation::Bundle* bundle)
{
    auto found = builders().find(name);
    if (found == builders().end()) {
        foundation::log("no layout named \"{}\"", name);
        return nullptr;
    }
    LayoutBuilder layout(owner, bundle);
    auto root = found->second(layout);
    if (!root) {
        foundation::log("layout \"{}\" made no view", name);
        return nullptr;
    }
    layout.awakeAll();
    return root;
}

} // namespace ui
