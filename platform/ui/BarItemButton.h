#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarStyle.h"
#include "platform/ui/Button.h"

#include <memory>

namespace ui {

// The view a bar shows for an item: the item's custom view, or a button with its title or
// image (bordered unless plain) that sends the item's action when tapped. Nothing for a
// space.
std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const gfx::Color& barColor);

// The back button of a navigation bar: a bordered button with a title.
std::shared_ptr<Button> makeBarTextButton(const std::string& title, const gfx::Color& barColor, bool bordered);

} // namespace ui
