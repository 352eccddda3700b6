/*
 * Runs the demo site as a command-line program: it reads the options, starts the site, reports
 * what is served, then sleeps until SIGINT or SIGTERM and stops the site in order. Usage mistakes
 * end with status 2, and a site that does not start ends with EXIT_FAILURE.
 */
#include "tools/demo-site/DemoSite.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>

namespace {

const char* const usage =
    "usage: kestrava-demo-site [--port N] [--data DIR] [--log DIR]\n"
    "  --port N    port on 127.0.0.1 (default 8765; 0: any free port)\n"
    "  --data DIR  folder with posts.json and images/ (default: the bundled sample data)\n"
    "  --log DIR   also append every request to DIR/demo-site.log\n";

bool readPort(const std::string& text, int& port)
{
    // The limit of five digits keeps std::stoi within int and the digit test rules out signs and
    // spaces, so the conversion cannot throw.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    // The port is already stored at this point: 70000 returns false but has changed it, so the
    // caller must not go on after a failure.
    return port <= 65535;
}

} // namespace

int main(int argc, char** argv)
{
    demosite::DemoSiteOptions options;
    options.dataFolder = demosite::DemoSite::defaultDataFolder();
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << usage;
            return EXIT_SUCCESS;
        }
        bool takesValue = argument == "--port" || argument == "--data" || argument == "--log";
        if (!takesValue || i + 1 >= argc) {
            std::cerr << "kestrava-demo-site: " << (takesValue ? "missing value for " : "unknown option ")
                      << argument << "\n" << usage;
            return 2;
        }
        // Steps past the value, so whatever follows the option is taken as its value, even text
        // that starts with "--".
        std::string value = argv[++i];
        if (argument == "--port" && !readPort(value, options.port)) {
            std::cerr << "kestrava-demo-site: the port must be a number from 0 to 65535, not " << value << "\n";
            return 2;
        }
        if (argument == "--data")
            options.dataFolder = value;
        if (argument == "--log")
            options.logFolder = value;
    }

    // The signals are taken by this thread alone: blocked before the server's threads
    // start, so they inherit the mask, and then awaited here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection that the client has closed could end the whole
    // process; now the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto site = demosite::DemoSite::start(options, std::cout, error);
    if (!site) {
        std::cerr << "kestrava-demo-site: " << error << "\n";
        return EXIT_FAILURE;
    }
    std::cout << "serving " << site->catalog().size() << " posts from " << options.dataFolder.string() << "\n";
    for (const std::string& warning : site->catalog().warnings())
        std::cout << "warning: " << warning << "\n";
    if (!site->logFile().empty())
        std::cout << "logging requests to " << site->logFile().string() << "\n";
    // Nothing more may be printed for a long time, so the lines are pushed out before the wait,
    // which matters when the output is a pipe.
    std::cout << std::flush;

    int received = 0;
    // Being blocked, the signals do not end the process by their default action; they stay pending
    // until taken here, even if one arrived during start-up.
    sigwait(&stopSignals, &received);
    site->stop();
    std::cout << "kestrava-demo-site stopped (" << (received == SIGINT ? "SIGINT" : "SIGTERM") << ")" << std::endl;
    return EXIT_SUCCESS;
}
