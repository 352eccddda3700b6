/*
 * Drives a banner view through ad requests whose answers arrive only when the main run loop is run
 * by hand. A test builds a view with banner(), calls loadRequest(), runs a turn and then reads
 * what the recording delegate collected. The ad unit ID picks the outcome: the IDs here that begin
 * with "fail", and the empty one, end in an error, while the others end in an ad. The later tests
 * release the delegate or the view at awkward moments, and the last one draws the layer into a
 * recording context to check its fills and text.
 */
#include "platform/sdk/AdBannerView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/FixedMetricsTextProvider.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Renderer.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using gfx::RecordedOperation;
using sdk::AdBannerView;

namespace {

// Writes down what the banner told it; an optional block runs inside each callback.
class RecordingDelegate : public sdk::AdBannerViewDelegate {
public:
    void adViewDidReceiveAd(AdBannerView& view) override
    {
        // Recorded before the block runs, because the block may release the view.
        received.push_back(&view);
        // An empty std::function throws when called, and most tests leave the block unset.
        if (duringCallback)
            duringCallback();
    }
    void didFailToReceiveAdWithError(AdBannerView& view, const foundation::Error& error) override
    {
        failed.push_back(&view);
        errors.push_back(error);
        if (duringCallback)
            duringCallback();
    }

    // These pointers are compared by address and do not keep the view alive. After a test has
    // released its view the entry dangles, so such a test may look at the count only.
    std::vector<AdBannerView*> received;
    std::vector<AdBannerView*> failed;
    std::vector<foundation::Error> errors;
    std::function<void()> duringCallback;
};

class AdBannerViews : public testing_support::ManualClockFixture {
protected:
    // The provider is shared by the whole process. Fixed metrics keep the measured text
    // independent of the fonts on the machine, and the destructor takes the provider away again so
    // that later tests do not inherit it.
    AdBannerViews() { gfx::Text::setProvider(std::make_shared<gfx::FixedMetricsTextProvider>()); }
    ~AdBannerViews() override { gfx::Text::setProvider(nullptr); }

    std::shared_ptr<AdBannerView> banner(const std::string& adUnitID, gfx::Size size = AdBannerView::standardBannerSize)
    {
        auto view = std::make_shared<AdBannerView>(size);
        view->setAdUnitID(adUnitID);
        view->setDelegate(_delegate);
        return view;
    }

    // Delivers the answers that loadRequest() left pending. Without a turn the delegate hears
    // nothing.
    static void runTurn() { foundation::RunLoop::main().runPending(); }

    std::shared_ptr<RecordingDelegate> _delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(AdBannerViews, ReportsAReceivedAdOnALaterTurn)
{
    auto view = banner("ca-app-pub-0000/1111");
    // No size was passed, so the frame comes from the standard banner size, placed at the origin.
    EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 320, 50));
    auto controller = std::make_shared<int>(0);
    view->setRootViewController(controller);
    EXPECT_EQ(view->rootViewController(), controller);

    view->loadRequest();
    EXPECT_TRUE(_delegate->received.empty()) << "answered within the call";
    EXPECT_FALSE(view->hasAd());

    runTurn();
    EXPECT_EQ(_delegate->received, std::vector<AdBannerView*> { view.get() });
    EXPECT_TRUE(_delegate->failed.empty());
    EXPECT_TRUE(view->hasAd());
}

TEST_F(AdBannerViews, ReportsFailuresWithAnError)
{
    struct Case {
        std::string adUnitID;
        sdk::AdErrorCode code;
    };
    const Case cases[] = {
        { "fail", sdk::AdErrorCode::NoFill },
        { "fail-no-fill/42", sdk::AdErrorCode::NoFill },
        { "", sdk::AdErrorCode::InvalidRequest },
    };
    for (const auto& c : cases) {
        // A delegate of its own for each case replaces the one set by banner(), so the counts
        // start at zero every time.
        auto delegate = std::make_shared<RecordingDelegate>();
        auto view = banner(c.adUnitID);
        view->setDelegate(delegate);
        view->loadRequest();
        EXPECT_TRUE(delegate->failed.empty()) << c.adUnitID;
        runTurn();
        // Stops here if nothing was reported, since front() on an empty vector is undefined.
        ASSERT_EQ(delegate->errors.size(), 1u) << c.adUnitID;
        EXPECT_EQ(delegate->failed.front(), view.get());
        EXPECT_EQ(delegate->errors.front().domain(), sdk::AdErrorDomain);
        EXPECT_EQ(delegate->errors.front().code(), int(c.code)) << c.adUnitID;
        EXPECT_FALSE(delegate->errors.front().localizedDescription().empty());
        EXPECT_TRUE(delegate->received.empty());
        EXPECT_FALSE(view->hasAd());
    }
}

TEST_F(AdBannerViews, LoadsWhenItsDelegateIsGone)
{
    auto view = banner("ca-app-pub-0000/1111");
    auto failing = banner("fail-1");
    view->loadRequest();
    failing->loadRequest();
    // Dropped after the requests but before their answers, so both outcomes have to be handled
    // with the test's delegate reference gone. hasAd() must still follow the outcome.
    _delegate.reset();
    runTurn();
    EXPECT_TRUE(view->hasAd());
    EXPECT_FALSE(failing->hasAd());
}

TEST_F(AdBannerViews, AViewReleasedBeforeTheAnswerReportsNothing)
{
    auto view = banner("ca-app-pub-0000/1111");
    view->loadRequest();
    // Drops the test's only reference while the answer is still pending.
    view.reset();
    runTurn();
    EXPECT_TRUE(_delegate->received.empty());
    EXPECT_TRUE(_delegate->failed.empty());
}

TEST_F(AdBannerViews, ANewRequestReplacesOneUnderWay)
{
    auto view = banner("fail-1");
    view->loadRequest();
    view->setAdUnitID("ca-app-pub-0000/2222");
    view->loadRequest();
    // The first request would fail and the second succeed, so an answer from the replaced one
    // would show up in failed. The second turn gives a late answer the chance to appear.
    runTurn();
    runTurn();
    EXPECT_EQ(_delegate->received.size(), 1u);
    EXPECT_TRUE(_delegate->failed.empty());
}

// The list drops its banner view when the next banner arrives, which can happen inside
// the view's own callback.
TEST_F(AdBannerViews, TheOwnerMayReleaseTheViewInsideItsCallback)
{
    auto view = banner("ca-app-pub-0000/1111");
    std::weak_ptr<AdBannerView> weakView = view;
    // Captured by reference, so the block resets the test's own pointer while the view is still
    // calling its delegate.
    _delegate->duringCallback = [&] { view.reset(); };
    view->loadRequest();
    runTurn();
    EXPECT_EQ(_delegate->received.size(), 1u);
    // Nothing else may hold on to the view once the turn is over, including whatever kept it alive
    // during the callback.
    EXPECT_TRUE(weakView.expired());
}

TEST_F(AdBannerViews, DrawsTheHouseBannerWithItsAdUnitIDOnceAnAdArrived)
{
    auto view = banner("ca-app-pub-0000/1111", AdBannerView::tabletBannerSize);
    EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 728, 90));
    {
        // A context of its own in this scope keeps the drawing before the ad apart from the
        // drawing after it.
        gfx::RecordingContext context;
        ui::Renderer::drawLayer(*view->layer(), context);
        EXPECT_TRUE(context.operations(RecordedOperation::Kind::Fill).empty());
        EXPECT_TRUE(context.operations(RecordedOperation::Kind::Text).empty());
    }

    view->loadRequest();
    runTurn();
    gfx::RecordingContext context;
    ui::Renderer::drawLayer(*view->layer(), context);
    auto fills = context.operations(RecordedOperation::Kind::Fill);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().path.boundingBox(), gfx::Rect(0, 0, 728, 90));
    EXPECT_EQ(fills.front().color.alpha, 1);
    auto texts = context.operations(RecordedOperation::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "ca-app-pub-0000/1111");
    EXPECT_EQ(texts[0].textStyle.numberOfLines, 1);
    // Centred in the strip and inside it.
    const auto& rect = texts[0].rect;
    // Half of the 90 point height.
    EXPECT_DOUBLE_EQ(rect.midY(), 45);
    EXPECT_GE(rect.minX(), 0);
    EXPECT_LE(rect.maxX(), 728);
    EXPECT_LE(rect.height(), 90);
}

} // namespace
