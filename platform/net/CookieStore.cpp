#include "platform/net/CookieStore.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <curl/curl.h>

#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace net {

namespace {

constexpr std::string_view fileHeader = "# Netscape HTTP Cookie File\n";
constexpr std::string_view httpOnlyPrefix = "#HttpOnly_";

// A line of the Netscape cookie format: domain, subdomains, path, secure, expiry, name,
// value, separated by tabs; an expiry of 0 marks a session cookie.
bool isLastingCookieLine(const std::string& line)
{
    if (line.empty() || (line[0] == '#' && line.rfind(httpOnlyPrefix, 0) != 0))
        return false;
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, '\t'))
        fields.push_back(field);
    return fields.size() >= 7 && fields[4] != "0" && !fields[4].empty();
}

} // namespace

CookieStore::CookieStore(std::filesystem::path file) : _file(std::move(file))
{
    curl::ensureInitialized();
    _share = curl_share_init();
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    _librarian = curl_easy_init();
    curl_easy_setopt(_librarian, CURLOPT_SHARE, _share);
    // An empty cookie file name turns the cookie engine on without reading a file.
    curl_easy_setopt(_librarian, CURLOPT_COOKIEFILE, "");
    load();
}

CookieStore::~CookieStore()
{
    curl_easy_cleanup(_librarian);
    curl_share_cleanup(_share);
}

std::filesystem::path CookieStore::defaultFile()
{
    return foundation::Container::current().library() / "Cookies" / "Cookies.txt";
}

void CookieStore::load()
{
    const auto contents = foundation::files::read(_file);
    if (!contents)
        return;
    std::istringstream lines(*contents);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The library ignores lines it cannot read, so a damaged file loses only those.
        if (isLastingCookieLine(line))
            curl_easy_setopt(_librarian, CURLOPT_COOKIELIST, line.c_str());
    }
}

void CookieStore::save() const
{
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(_librarian, CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
        return;
    std::string contents(fileHeader);
    for (curl_slist* item = cookies; item; item = item->next) {
        const std::string line = item->data;
        if (isLastingCookieLine(line))
            contents += line + "\n";
    }
    curl_slist_free_all(cookies);

    foundation::files::createDirectories(_file.parent_path());
    if (!foundation::files::writeAtomically(_file, contents)) {
        foundation::log("CookieStore: cannot write {}", _file.string());
        return;
    }
    // The cookies hold sessions of the reader's accounts: only the user may read them.
    std::error_code ignored;
    std::filesystem::permissions(_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ignored);
}

} // namespace net
