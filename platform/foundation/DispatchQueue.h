#pragma once

#include <functional>
#include <memory>
#include <string>

namespace foundation {

// Queues of work. main() is drained by the main run loop; serial queues run their blocks
// one after another on a thread of their own; global() runs blocks on a small pool. A
// serial queue that is dropped still runs what was queued on it, then its thread ends.
class DispatchQueue {
public:
    static DispatchQueue& main();
    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    virtual ~DispatchQueue() = default;

    const std::string& label() const { return _label; }
    virtual void async(std::function<void()> block) = 0;
    // Waits until the block has run. On the main queue from the main thread, and on a
    // serial queue from its own thread, the block runs at once; on the global queue it
    // runs on the calling thread.
    virtual void sync(std::function<void()> block) = 0;
    // Runs the block after `seconds` of the main run loop's clock.
    virtual void after(double seconds, std::function<void()> block) = 0;
    // Whether the calling thread is this queue's (always false for the global queue).
    virtual bool isCurrent() const = 0;

protected:
    explicit DispatchQueue(std::string label) : _label(std::move(label)) {}

private:
    std::string _label;
};

} // namespace foundation
