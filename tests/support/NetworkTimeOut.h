#pragma once

#include "platform/net/Settings.h"

namespace testing_support {

// While it lives, requests time out after the given seconds without activity; the
// settings before it come back afterwards. (Header only: the test programs that use it
// link the network layer.)
class NetworkTimeOut {
public:
    explicit NetworkTimeOut(double seconds) : _saved(net::Settings::current())
    {
        auto changed = _saved;
        changed.timeOutSeconds = seconds;
        net::Settings::setCurrent(changed);
    }
    ~NetworkTimeOut() { net::Settings::setCurrent(_saved); }
    NetworkTimeOut(const NetworkTimeOut&) = delete;
    NetworkTimeOut& operator=(const NetworkTimeOut&) = delete;

private:
    net::Settings _saved;
};

} // namespace testing_support
