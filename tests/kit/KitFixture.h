#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"
#include "tests/core/ManagerFixture.h"

#include <memory>

namespace kit_testing {

// The demo bundle (its theme and pictures) as the main bundle with fresh user defaults,
// through the manager's fixture; a key window; the test kit on the manual clock.
class KitFixture : public core_testing::ManagerFixture {
protected:
    KitFixture();
    ~KitFixture() override;

    // Whether the image shows the pixels of the bundle's picture of that name.
    static bool showsPicture(const std::shared_ptr<gfx::Image>& image, const char* name);

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

} // namespace kit_testing
