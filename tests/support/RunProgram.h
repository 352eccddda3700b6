#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs the program (found on PATH) with the arguments as one argument vector, no shell,
// and waits for it: its exit status, or -1 when it cannot be run or did not exit.
int runProgram(std::vector<std::string> arguments);

} // namespace testing_support
