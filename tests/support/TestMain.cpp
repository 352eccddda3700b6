#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

// The test programs' entry point: the thread that runs the tests is the main thread of
// the run loop, as in the application.
int main(int argc, char** argv)
{
    foundation::RunLoop::main();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
