/*
 * Starts Xvfb as a child, learns its display number through a pipe and ends it in the destructor.
 * A failed start leaves the name empty.
 */
#include "tests/support/VirtualDisplay.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace testing_support {

VirtualDisplay::VirtualDisplay(const std::string& screen)
{
    int channel[2];
    if (pipe(channel) != 0)
        return;
    // With -displayfd the server writes the number it took, once it accepts connections.
    std::vector<std::string> arguments {"Xvfb", "-displayfd", std::to_string(channel[1]), "-screen", "0", screen,
        "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child needs only the write end.
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading; otherwise a server that dies early
    // would never produce end of file and the loop would hang.
    close(channel[1]);
    if (started)
        _pid = pid;
    std::string number;
    char byte = 0;
    // A server that cannot start closes the pipe without a number.
    while (started && read(channel[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    close(channel[0]);
    if (!number.empty())
        _name = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (_pid <= 0)
        return;
    kill(_pid, SIGTERM);
    // Reaps the child, so it has ended when the destructor returns.
    waitpid(_pid, nullptr, 0);
}

} // namespace testing_support
