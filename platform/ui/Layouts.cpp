/*
 * Keeps a table of layout builders by name and runs them on request. Each load makes its own
 * LayoutBuilder, hands it to the builder found under the name, and wakes the collected objects
 * once a root view has come back. The whole program shares the table, so a layout must be
 * registered before it is loaded.
 */
#include "platform/ui/Layouts.h"

#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace ui {

namespace {

std::map<std::string, Layouts::Builder, std::less<>>& builders()
{
    // Made on first use, so registrations by static objects in other files work in whatever order
    // those are constructed.
    static std::map<std::string, Layouts::Builder, std::less<>> map;
    return map;
}

} // namespace

LayoutBuilder::LayoutBuilder(ViewController& owner, const foundation::Bundle* bundle)
    : _owner(owner)
    , _ownerPointer(owner.weak_from_this().lock())
    , _bundle(bundle)
{
}

LayoutBuilder::LayoutBuilder(View& owner, const foundation::Bundle* bundle)
    : _owner(owner)
    , _ownerPointer(owner.weak_from_this().lock())
    , _bundle(bundle)
{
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
    // A later registration under the same name replaces the earlier one. Empty builders are
    // ignored, so run never finds one to call.
    if (builder)
        builders()[std::move(name)] = std::move(builder);
}

bool Layouts::contains(std::string_view name)
{
    return builders().find(name) != builders().end();
}

std::shared_ptr<View> Layouts::load(std::string_view name, ViewController& owner, const foundation::Bundle* bundle)
{
    LayoutBuilder layout(owner, bundle);
    return run(name, layout);
}

std::shared_ptr<View> Layouts::load(std::string_view name, View& owner, const foundation::Bundle* bundle)
{
    LayoutBuilder layout(owner, bundle);
    return run(name, layout);
}

std::shared_ptr<View> Layouts::run(std::string_view name, LayoutBuilder& layout)
{
    auto found = builders().find(name);
    if (found == builders().end()) {
        foundation::log("no layout named \"{}\"", name);
        return nullptr;
    }
    auto root = found->second(layout);
    // Without a root, the objects already added are not woken.
    if (!root) {
        foundation::log("layout \"{}\" made no view", name);
        return nullptr;
    }
    layout.awakeAll();
    return root;
}

} // namespace ui
