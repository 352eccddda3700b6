/*
 * Opens web URLs on the desktop by running xdg-open as a child process. openURL applies the check
 * of canOpenURL itself, so callers need not ask first. Its true result says that the program was
 * started, not that a page opened.
 */
#include "platform/ui/URLOpener.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringCase.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

// POSIX leaves the declaration of environ to the program; it passes this process's environment on
// to the child.
extern char** environ;

namespace ui {

bool DesktopURLOpener::canOpenURL(const foundation::URL& url) const
{
    // Schemes ignore case, so HTTP is accepted like http. A URL without a host is refused even
    // with the right scheme.
    std::string scheme = foundation::asciiLowercase(url.scheme());
    return (scheme == "http" || scheme == "https") && !url.host().empty();
}

bool DesktopURLOpener::openURL(const foundation::URL& url)
{
    if (!canOpenURL(url)) {
        foundation::log("openURL: refused a URL of scheme \"{}\"", url.scheme());
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = url.absoluteString();
    // The array points into the two strings, which must stay alive and unchanged until the spawn
    // call returns; the null marks its end.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value itself; errno is not the place to look.
    int status = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (status != 0) {
        foundation::log("openURL: could not start xdg-open (error {})", status);
        return false;
    }
    // The opener may run for long; reaping it elsewhere keeps the main thread free and
    // leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace ui
