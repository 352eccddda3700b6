/*
 * Gives each comments test the same start: cleared image cache, fixed text metrics, reset
 * keyboard, test clock, and a manager already made. The destructor closes leftover alerts first,
 * while the test clock is still in place, and then undoes the shared settings.
 */
#include "tests/comments/CommentsFixture.h"

#include "platform/graphics/FixedMetricsTextProvider.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestKit.h"
#include "tests/support/FontconfigLeakSuppression.h"

namespace comments_testing {

CommentsFixture::CommentsFixture() : ManagerFixture("resources")
{
    gfx::Image::clearNamedCache();
    gfx::Text::setProvider(std::make_shared<gfx::FixedMetricsTextProvider>());
    ui::Keyboard::shared().reset();
    ui::testing::useClock(&clock());
    window->makeKeyAndVisible();
    // The manager installs the article store.
    manager();
}

CommentsFixture::~CommentsFixture()
{
    // Alerts left open keep themselves alive; they go with the test.
    while (!ui::AlertView::visibleAlerts().empty()) {
        const auto alert = ui::AlertView::visibleAlerts().back();
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        advance(1);
        // Stops when the same alert is still on top a second after its dismissal; otherwise the
        // loop would never end.
        if (!ui::AlertView::visibleAlerts().empty() && ui::AlertView::visibleAlerts().back() == alert)
            break;
    }
    ui::Keyboard::shared().reset();
    ui::testing::useClock(nullptr);
    gfx::Text::setProvider(nullptr);
    gfx::Image::clearNamedCache();
}

} // namespace comments_testing
