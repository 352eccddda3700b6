#pragma once

namespace ui {

// The program's entry: reads the command line (LaunchOptions), sets up the device, the
// bundle and the container, makes the application's delegate of the class registered
// under `delegateClassName`, and runs the application in the desktop host until it
// ends. The principal class may be null or "UIApplication": this platform has only the
// one application class. Answers the exit status (2 for a bad command line, 1 for a
// delegate class nobody registered).
int applicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);

} // namespace ui
