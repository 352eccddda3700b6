#pragma once

#include <string>

namespace testing_support {

// An X server on a virtual screen for as long as this object lives. The server picks a
// free display number itself, so programs that start one at the same time never share one
// (choosing the number beforehand races between them).
class VirtualDisplay {
public:
    // `screen` is Xvfb's screen geometry, such as "1280x1024x24".
    explicit VirtualDisplay(const std::string& screen);
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value for DISPLAY, such as ":3"; empty when the server did not start.
    const std::string& name() const { return _name; }

private:
    int _pid = -1;
    std::string _name;
};

} // namespace testing_support
