/*
 * Gives each kit test an empty picture cache, a test kit running on the fixture's clock and a key
 * window, and undoes the shared parts afterwards.
 */
#include "tests/kit/KitFixture.h"

#include "platform/ui/TestKit.h"

namespace kit_testing {

KitFixture::KitFixture() : ManagerFixture("resources")
{
    gfx::Image::clearNamedCache();
    ui::testing::useClock(&clock());
    window->makeKeyAndVisible();
}

KitFixture::~KitFixture()
{
    // The clock belongs to the fixture, so the test kit must let go of its address before it is
    // destroyed.
    ui::testing::useClock(nullptr);
    gfx::Image::clearNamedCache();
}

bool KitFixture::showsPicture(const std::shared_ptr<gfx::Image>& image, const char* name)
{
    auto picture = gfx::Image::imageNamed(name);
    // Compares the address of the pixel buffers, so images that differ only in caps or other
    // settings still match. Two missing pictures do not count as equal.
    return image && picture && &image->buffer() == &picture->buffer();
}

} // namespace kit_testing
