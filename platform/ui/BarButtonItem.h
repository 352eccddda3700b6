#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/LayoutObject.h"
#include "platform/ui/TargetAction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class View;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// The values phones use.
enum class BarButtonSystemItem {
    Done = 0, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize,
    Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo, PageCurl,
};

// A button of a navigation bar or a toolbar: a title, an image, a system item or a custom
// view, with one action. The bar that shows it makes its button; the item only describes it.
class BarButtonItem : public LayoutObject, public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Bordered,
        Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<gfx::Image> image,
        BarButtonItemStyle style = BarButtonItemStyle::Plain, Action action = {});
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    BarButtonItem() = default;

    const std::string& title() const { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const std::shared_ptr<gfx::Image>& image() const { return _image; }
    void setImage(std::shared_ptr<gfx::Image> image) { _image = std::move(image); }
    BarButtonItemStyle style() const { return _style; }
    void setStyle(BarButtonItemStyle style) { _style = style; }
    std::optional<BarButtonSystemItem> systemItem() const { return _systemItem; }
    const std::shared_ptr<View>& customView() const { return _customView; }
    void setCustomView(std::shared_ptr<View> view) { _customView = std::move(view); }
    std::optional<gfx::Color> tintColor() const { return _tintColor; }
    void setTintColor(std::optional<gfx::Color> color) { _tintColor = color; }
    double width() const { return _width; }
    void setWidth(double width) { _width = width; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // The title shown for a system item (empty for the spaces and image items).
    std::string displayTitle() const;
    bool isSpace() const;

    void setAction(Action action) { _action = std::move(action); }
    template <typename Target, typename Argument>
    void setTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Argument&))
    {
        _action = bindAction<BarButtonItem>(target, action);
    }
    template <typename Target>
    void setTarget(const std::shared_ptr<Target>& target, void (Target::*action)())
    {
        _action = bindAction<BarButtonItem>(target, action);
    }
    bool hasAction() const { return bool(_action); }
    // What the bar's button does when tapped: nothing while disabled.
    void sendAction();

private:
    std::string _title;
    std::shared_ptr<gfx::Image> _image;
    BarButtonItemStyle _style = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> _systemItem;
    std::shared_ptr<View> _customView;
    std::optional<gfx::Color> _tintColor;
    double _width = 0;
    bool _enabled = true;
    int _tag = 0;
    Action _action;
};

} // namespace ui
