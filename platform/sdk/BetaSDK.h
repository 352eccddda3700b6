#pragma once

#include <memory>
#include <string>

namespace sdk {

// Stand-in for the beta-distribution and crash-report service: the application starts it
// once with its team token and relies on nothing it returns. Starting only notes that it
// ran; the token is a secret of the team and never reaches the log. Main thread only.
class BetaSDK {
public:
    BetaSDK() = default;
    BetaSDK(const BetaSDK&) = delete;
    BetaSDK& operator=(const BetaSDK&) = delete;

    // The instance the application starts. Another one can be set in a test's set-up (null
    // brings a fresh one); a reference from shared() lasts until the next setShared.
    static BetaSDK& shared();
    static void setShared(std::shared_ptr<BetaSDK> sdk);

    // Starts with the team token. Later calls, and a call with an empty token, change
    // nothing; each says so in the log.
    void start(const std::string& teamToken);
    bool isStarted() const { return _started; }

private:
    bool _started = false;
};

} // namespace sdk
