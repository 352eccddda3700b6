#pragma once

#include "platform/foundation/DeviceProfile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// What the command line asks of one run of an application: where its bundle and its
// container are, which device it pretends to be, and whether it shows a window or only
// draws one snapshot.
struct LaunchOptions {
    std::optional<std::filesystem::path> bundle;
    std::optional<std::filesystem::path> home;
    std::optional<foundation::DeviceProfile> device;
    std::optional<foundation::InterfaceOrientation> orientation;
    bool headless = false;
    std::optional<std::filesystem::path> snapshot;
    // Seconds of real time between launch and the snapshot.
    double snapshotDelay = 0;
    // A URL to hand the application after launch, as a phone does when another program
    // opens one of the application's scheme (the desktop's opener passes it so).
    std::optional<std::string> url;

    // The arguments after the program's name. Nothing, with a message for people in
    // `error`, for an unknown option, a missing or bad value.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();

    // Mistakes in the folders named on the command line, checked before anything starts:
    // a message for people when the bundle folder is missing or not a folder, or when the
    // home folder is not a folder or cannot be made or written.
    static std::optional<std::string> bundleFolderProblem(const std::filesystem::path& bundle);
    static std::optional<std::string> homeFolderProblem(const std::filesystem::path& home);
};

} // namespace ui
