#pragma once

#include "platform/graphics/Size.h"

#include <memory>

class ZNPopoverController;
namespace ui {
class BarButtonItem;
class View;
class ViewController;
class Window;
}

namespace gallery {

class Session;

// The popovers: the kit's popover beside a toolbar button, the share menu in it, and the
// apps list (pushed on the phone, in the system popover on the tablet). Where no screen of
// the reader opens them, the gallery opens them itself: over the list on the phone, from
// the tablet root's toolbar.
bool popoverBesideToolbarButton(Session& session);
bool shareMenu(Session& session);
bool appsList(Session& session);

// The tablet's root window, made the key window again; null while the root does not turn to
// the device's orientation.
std::shared_ptr<ui::Window> padRootWindow(Session& session);
// The item in the middle of the root's toolbar; the item's button.
std::shared_ptr<ui::View> padToolbarButton(const std::shared_ptr<ui::BarButtonItem>& item);
// The content in a kit popover of that size beside the source, kept until the reader ends.
std::shared_ptr<ZNPopoverController> present(Session& session, const std::shared_ptr<ui::ViewController>& content,
    gfx::Size size, const std::shared_ptr<ui::View>& source);

} // namespace gallery
