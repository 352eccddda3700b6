/*
 * Answers ad requests on the main run loop and draws a strip with the ad unit id. loadRequest
 * numbers a request and posts its answer; answerRequest tells the delegate of a failure, or sets
 * _hasAd and asks for a redraw, after which drawRect paints. A failure leaves _hasAd alone, so an
 * earlier banner stays.
 */
#include "platform/sdk/AdBannerView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

namespace sdk {

namespace {

constexpr gfx::Color houseBannerColor { 0.11, 0.25, 0.42, 1 };
constexpr gfx::Color houseBannerAccent { 0.96, 0.65, 0.14, 1 };

foundation::Error adError(AdErrorCode code, std::string description)
{
    return foundation::Error(AdErrorDomain, int(code), std::move(description));
}

} // namespace

AdBannerView::AdBannerView(gfx::Size adSize)
    : ui::View(gfx::Rect(0, 0, adSize.width, adSize.height))
    , _adSize(adSize)
{
    // Nothing shows until an ad arrives.
    setOpaque(false);
}

void AdBannerView::loadRequest()
{
    uint64_t request = ++_lastRequest;
    // The weak pointer keeps a waiting answer from holding the view alive.
    foundation::RunLoop::main().perform([weak = weak_from_this(), request] {
        if (auto self = std::static_pointer_cast<AdBannerView>(weak.lock()))
            self->answerRequest(request);
    });
}

void AdBannerView::answerRequest(uint64_t request)
{
    // After two calls in a row the first block carries 1 while _lastRequest is 2, so only the
    // second answers.
    if (request != _lastRequest)
        return;
    auto delegate = _delegate.lock();
    // The id is read now, so one set after loadRequest still counts.
    if (_adUnitID.empty()) {
        auto error = adError(AdErrorCode::InvalidRequest, "Invalid Request: the ad unit id is missing.");
        if (delegate)
            delegate->didFailToReceiveAdWithError(*this, error);
        return;
    }
    if (_adUnitID.starts_with("fail")) {
        auto error = adError(AdErrorCode::NoFill, "Request Error: No ad to show.");
        if (delegate)
            delegate->didFailToReceiveAdWithError(*this, error);
        return;
    }
    // Set before the delegate is told, so that hasAd() is already true inside its call.
    _hasAd = true;
    setNeedsDisplay();
    if (delegate)
        delegate->adViewDidReceiveAd(*this);
}

void AdBannerView::drawRect(gfx::Context& context, const gfx::Rect&)
{
    if (!_hasAd)
        return;
    gfx::Rect area = bounds();
    context.setFillColor(houseBannerColor);
    context.fillRect(area);
    // A banner of 320 by 50 gets an accent 5 wide, an inset of 10 and text 300 wide.
    double accentWidth = area.height() / 10;
    context.setFillColor(houseBannerAccent);
    context.fillRect(gfx::Rect(area.minX(), area.minY(), accentWidth, area.height()));

    gfx::Font font = gfx::Font::boldSystemFont(area.height() * 0.3);
    double lineHeight = gfx::Text::lineHeight(font);
    gfx::TextStyle style;
    style.color = gfx::Color::white();
    style.alignment = gfx::TextAlignment::Center;
    style.lineBreakMode = gfx::LineBreakMode::TruncateMiddle;
    style.numberOfLines = 1;
    double inset = accentWidth * 2;
    gfx::Rect textRect(area.minX() + inset, area.minY() + (area.height() - lineHeight) / 2, area.width() - 2 * inset,
        lineHeight);
    context.drawText(_adUnitID, font, textRect, style);
}

} // namespace sdk
