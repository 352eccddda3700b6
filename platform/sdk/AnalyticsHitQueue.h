#pragma once

#include "platform/foundation/Value.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sdk {

// The hits (events, screen views, exceptions) that the analytics trackers have sent and
// that have not been dispatched yet. Dispatching appends them to the analytics file of the
// current container as JSON lines, one object per line. Main thread only.
class AnalyticsHitQueue {
public:
    // "Analytics/events.jsonl" in the current container's Library folder.
    static std::filesystem::path eventsFile();

    void enqueue(foundation::Dictionary hit);
    size_t pendingCount() const { return _pending.size(); }

    // Appends every pending hit to the events file in one write. When the file cannot be
    // written the file is left as it was and the hits stay queued for the next dispatch.
    bool dispatch();

    // Logs each hit as it is queued.
    void setDebug(bool debug) { _debug = debug; }
    bool debug() const { return _debug; }

private:
    // Each hit as its JSON line, without the line break.
    std::vector<std::string> _pending;
    bool _debug = false;
};

} // namespace sdk
