/*
 * Checks the text form of an error and that a log capture sees formatted lines logged during its
 * lifetime, but none from before.
 */
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

TEST(Error, DescribesDomainCodeAndText)
{
    foundation::Error error("NetworkRequestErrorDomain", 2, "The request timed out");
    EXPECT_EQ(error.description(), "Error Domain=NetworkRequestErrorDomain Code=2 \"The request timed out\"");
}

TEST(LogCapture, SeesOnlyLinesLoggedWhileAlive)
{
    foundation::log("before");
    foundation::LogCapture capture;
    foundation::log("PROBLEM!! {}", 42);
    EXPECT_TRUE(capture.contains("PROBLEM!! 42"));
    EXPECT_FALSE(capture.contains("before"));
}
