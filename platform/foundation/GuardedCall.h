#pragma once

#include <functional>
#include <string_view>

namespace foundation {

// Runs one block of the run loop, a queue or a notification. An exception escaping it is
// logged and stops there: a faulty block never ends the process or the loop that ran it.
void callGuarded(const std::function<void()>& block, std::string_view where);

} // namespace foundation
