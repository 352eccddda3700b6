/*
 * Parses the command line into options, runs the gallery once, then lists files on standard output
 * and errors on standard error, so the list can be piped alone.
 */
#include "tools/gallery/Gallery.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

const char* const usage =
    "usage: kestrava-screens --out DIR --bundle DIR\n"
    "  Draws every screen of the reader for each device into DIR/<device>/<screen>.png,\n"
    "  against a demo site of its own on a free port, and prints the files written.\n";

} // namespace

int main(int argc, char** argv)
{
    gallery::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << usage;
            return EXIT_SUCCESS;
        }
        // A flag given last has no value, so it falls through to the "unexpected" message and
        // status 2. A repeated flag overwrites the earlier value.
        if ((argument == "--out" || argument == "--bundle") && i + 1 < argc) {
            (argument == "--out" ? options.outputFolder : options.bundle) = argv[++i];
            continue;
        }
        std::cerr << "kestrava-screens: unexpected " << argument << "\n" << usage;
        return 2;
    }
    // Also catches an explicitly empty value, such as --out "".
    if (options.outputFolder.empty() || options.bundle.empty()) {
        std::cerr << usage;
        return 2;
    }
    std::vector<std::string> errors;
    for (const auto& file : gallery::run(options, errors))
        std::cout << file.string() << "\n";
    for (const auto& error : errors)
        std::cerr << "kestrava-screens: " << error << "\n";
    // Any error makes the run fail, even when files were listed.
    return errors.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}
