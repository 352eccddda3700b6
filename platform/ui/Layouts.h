#pragma once

#include "platform/ui/LayoutObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Bundle;
}

namespace ui {

class View;
class ViewController;

// Collects what one run of a layout builder makes, so that every object hears
// awakeFromNib once the layout is complete. The owner is a view controller or a view.
class LayoutBuilder {
public:
    LayoutBuilder(ViewController& owner, const foundation::Bundle* bundle);
    LayoutBuilder(View& owner, const foundation::Bundle* bundle);

    LayoutObject& owner() const { return _owner; }
    // The owner as the class the layout belongs to, for connecting actions and delegates;
    // null when it is of another class or still being constructed (no shared owner yet).
    template <typename Owner>
    std::shared_ptr<Owner> ownerAs() const
    {
        return std::dynamic_pointer_cast<Owner>(_ownerPointer);
    }
    // The bundle the controller was made with (null: the main bundle).
    const foundation::Bundle* bundle() const { return _bundle; }

    template <typename T>
    std::shared_ptr<T> add(std::shared_ptr<T> object)
    {
        if (object)
            _objects.push_back(object);
        return object;
    }

    // Tells every object, in the order they were added.
    void awakeAll();

private:
    LayoutObject& _owner;
    std::shared_ptr<LayoutObject> _ownerPointer;
    const foundation::Bundle* _bundle;
    std::vector<std::shared_ptr<LayoutObject>> _objects;
};

// The stand-in for interface files: builders registered under the file's name. A builder
// creates the views, sets their properties, fills the owner's outlets and connects its
// actions and delegates, adding each object to the LayoutBuilder; it answers the root
// view. Registration usually sits beside the owner's class (a static LayoutRegistration).
class Layouts {
public:
    using Builder = std::function<std::shared_ptr<View>(LayoutBuilder& layout)>;

    static void registerLayout(std::string name, Builder builder);
    static bool contains(std::string_view name);
    // Runs the builder and then awakeFromNib on everything it made. Null, logged, when no
    // builder has that name or it made no view. A view as the owner gets the layout's
    // outlets and actions as a controller would; it adds the root view where it wants it.
    static std::shared_ptr<View> load(std::string_view name, ViewController& owner, const foundation::Bundle* bundle);
    static std::shared_ptr<View> load(std::string_view name, View& owner, const foundation::Bundle* bundle);

private:
    static std::shared_ptr<View> run(std::string_view name, LayoutBuilder& layout);
};

struct LayoutRegistration {
    LayoutRegistration(std::string name, Layouts::Builder builder) { Layouts::registerLayout(std::move(name), std::move(builder)); }
};

} // namespace ui
