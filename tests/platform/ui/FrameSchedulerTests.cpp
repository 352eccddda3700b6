#include "platform/ui/FrameScheduler.h"
#include "platform/ui/Window.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

using gfx::Rect;

class FrameSchedulerTest : public testing_support::ManualClockFixture {
protected:
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect(0, 0, 40, 40));
    std::shared_ptr<ui::View> box = std::make_shared<ui::View>(Rect(0, 0, 10, 10));
    std::shared_ptr<gfx::Image> lastFrame;
    std::shared_ptr<ui::FrameScheduler> scheduler;

    FrameSchedulerTest()
    {
        window->addSubview(box);
        scheduler = ui::FrameScheduler::create(window, 1, [this](const auto& frame) { lastFrame = frame; });
        scheduler->start();
    }
};

TEST_F(FrameSchedulerTest, DrawsOnlyWhenSomethingChanged)
{
    advance(1);
    EXPECT_EQ(scheduler->frameCount(), 1u);
    ASSERT_TRUE(lastFrame);
    advance(1);
    EXPECT_EQ(scheduler->frameCount(), 1u);

    // Changes in one frame interval make one frame.
    box->setBackgroundColor(gfx::Color(1, 0, 0));
    box->setCenter({20, 20});
    box->setCenter({20, 20});
    advance(1);
    EXPECT_EQ(scheduler->frameCount(), 2u);
    EXPECT_EQ(lastFrame->pixelAt(20, 20), gfx::Color(1, 0, 0));

    // Setting what is already set is no change.
    box->setCenter({20, 20});
    box->setAlpha(1);
    advance(1);
    EXPECT_EQ(scheduler->frameCount(), 2u);

    // A view that is no longer in the tree changes nothing on screen.
    box->removeFromSuperview();
    advance(1);
    EXPECT_EQ(scheduler->frameCount(), 3u);
    box->setBackgroundColor(gfx::Color(0, 1, 0));
    advance(1);
    EXPECT_EQ(scheduler->frameCount(), 3u);
}

TEST_F(FrameSchedulerTest, DrawsEveryFrameWhileAnimating)
{
    advance(1);
    uint64_t before = scheduler->frameCount();
    ui::View::animateWithDuration(0.5, [&] { box->setAlpha(0); });
    advance(1);
    uint64_t during = scheduler->frameCount() - before;
    // About 30 frames in half a second, then one for the end, then none.
    EXPECT_GE(during, 29u);
    EXPECT_LE(during, 33u);
    advance(1);
    EXPECT_EQ(scheduler->frameCount() - before, during);
    scheduler->stop();
    box->setAlpha(1);
    advance(1);
    EXPECT_EQ(scheduler->frameCount() - before, during);
}
