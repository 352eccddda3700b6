#pragma once

#include "platform/ui/NavigationController.h"

// The navigation controller of the iPad's root screen, a class of its own so that the
// iPad's stack can be told apart from the iPhone's plain one.
class SVNavigationController : public ui::NavigationController {
};
