#pragma once

#include "platform/net/CurlSupport.h"

#include <filesystem>

namespace net {

// The cookies of all transfers: one share handle of the library that every transfer is
// attached to, so a cookie set by one reply goes with the next request to that site. Its
// lasting cookies are kept in a file and read back when a store opens, so they survive
// the run; session cookies end with the store, as on phones. Network
// thread only.
class CookieStore {
public:
    explicit CookieStore(std::filesystem::path file);
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Library/Cookies/Cookies.txt of the current container.
    static std::filesystem::path defaultFile();

    curl::Share* share() const { return _share; }
    // Writes the lasting cookies to the file, replacing it in one step.
    void save() const;

private:
    void load();

    std::filesystem::path _file;
    curl::Share* _share = nullptr;
    // A handle that transfers nothing, through which the store is read and filled.
    curl::Easy* _librarian = nullptr;
};

} // namespace net
