/*
 * Runs a block inside a try, so that whatever it throws ends as a log line naming `where`; an
 * empty function is skipped silently.
 */
#include "platform/foundation/GuardedCall.h"

#include "platform/foundation/Log.h"

#include <exception>

namespace foundation {

void callGuarded(const std::function<void()>& block, std::string_view where)
{
    if (!block)
        return;
    try {
        block();
    } catch (const std::exception& exception) {
        log("Uncaught exception in {}: {}", where, exception.what());
    } catch (...) {
        log("Uncaught exception in {}", where);
    }
}

} // namespace foundation
