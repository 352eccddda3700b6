/*
 * Draws the status strip from a small value that describes it. The application's flags and the
 * clock are first gathered into an appearance, which can be compared cheaply, and drawing then
 * depends on nothing but that value and the width. The background is painted first because it also
 * decides the colours of the signal, activity wheel, battery and time laid over it.
 */
#include "platform/ui/StatusBar.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Text.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace ui {

namespace {

constexpr double margin = 6;
constexpr int signalBars = 5;
// The distance from one bar's left edge to the next: 3 points of bar and 1 of gap.
constexpr double signalBarStep = 4;

// The foreground colours that go with a painted background; without a shadow colour the time is
// drawn flat.
struct Palette {
    gfx::Color text;
    std::optional<gfx::Color> textShadow;
};

// Fills the strip and returns the matching foreground colours, so that a style's background and
// text are chosen in one place.
Palette paint(gfx::Context& context, double width, StatusBarStyle style)
{
    gfx::Rect strip(0, 0, width, StatusBar::height);
    if (style == StatusBarStyle::Default) {
        // The light grey bar of phones, with dark engraved text.
        context.saveGState();
        // The clip holds the gradient to the strip; the restore lifts it before the darker bottom
        // line is drawn.
        context.clipToRect(strip);
        context.drawLinearGradient({{gfx::Color::grey(0.92), gfx::Color::grey(0.72)}, {}}, {0, 0}, {0, StatusBar::height});
        context.restoreGState();
        context.setFillColor(gfx::Color::grey(0.45));
        context.fillRect({0, StatusBar::height - 1, width, 1});
        return {gfx::Color::grey(0.2), gfx::Color::grey(1, 0.6)};
    }
    context.setFillColor(style == StatusBarStyle::BlackTranslucent ? gfx::Color::grey(0, 0.5) : gfx::Color::black());
    context.fillRect(strip);
    return {gfx::Color::grey(0.95), std::nullopt};
}

void drawSignal(gfx::Context& context, const gfx::Color& color)
{
    context.setFillColor(color);
    for (int bar = 0; bar < signalBars; ++bar) {
        // The bars are 4, 6, 8, 10 and 12 points high and share a foot at y 15, so their tops
        // climb from 11 to 3.
        double barHeight = 4 + 2 * bar;
        context.fillRect({margin + signalBarStep * bar, 15 - barHeight, signalBarStep - 1, barHeight});
    }
}

// The small wheel of spokes, brightest at the top, as phones show it while requests run.
void drawActivity(gfx::Context& context, gfx::Point centre, const gfx::Color& color)
{
    constexpr int spokes = 12;
    context.saveGState();
    context.setLineWidth(1.5);
    context.setLineCap(gfx::LineCap::Round);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        double angle = 2 * std::numbers::pi * spoke / spokes;
        // With y growing downwards, spoke 0 points straight up and the rest follow clockwise;
        // spoke 3 has dx 1 and dy 0, to the right.
        double dx = std::sin(angle), dy = -std::cos(angle);
        // Opacity falls from the full colour at spoke 0 to about 0.36 of it at spoke 11.
        context.setStrokeColor(color.withAlpha(color.alpha * (1.0 - 0.7 * spoke / spokes)));
        context.beginPath();
        context.moveTo({centre.x + 2.5 * dx, centre.y + 2.5 * dy});
        context.lineTo({centre.x + 5.5 * dx, centre.y + 5.5 * dy});
        context.strokePath();
    }
    context.restoreGState();
}

void drawBattery(gfx::Context& context, double width, const gfx::Color& color)
{
    // The 2 points leave room for the terminal: at width 320 the body spans 290 to 312 and the
    // terminal ends at 314, one margin from the edge.
    gfx::Rect body(width - margin - 2 - 22, 5, 22, 10);
    context.saveGState();
    context.setStrokeColor(color);
    context.setLineWidth(1);
    // Half a line width of inset keeps the 1 point outline inside the body.
    context.strokeRect(body.insetBy(0.5, 0.5));
    context.setFillColor(color);
    context.fillRect(body.insetBy(2, 2));
    context.fillRect({body.maxX(), body.minY() + 3, 2, 4});
    context.restoreGState();
}

} // namespace

// A hidden bar returns with the default style and an empty time, so two hidden appearances compare
// equal and a passing minute causes no redraw.
StatusBar::Appearance StatusBar::appearance(const Application& application, foundation::Date now)
{
    Appearance shown;
    shown.hidden = application.isStatusBarHidden();
    if (shown.hidden)
        return shown;
    shown.style = foundation::DeviceProfile::current().isPad() ? StatusBarStyle::BlackOpaque : application.statusBarStyle();
    shown.networkActivity = application.isNetworkActivityIndicatorVisible();
    shown.time = timeText(now);
    return shown;
}

std::string StatusBar::timeText(foundation::Date now)
{
    // One formatter, made again only when the device's locale or time zone changes:
    // the bar asks for the time on every frame.
    static std::unique_ptr<foundation::DateFormatter> formatter;
    static std::string madeFor;
    const auto& profile = foundation::DeviceProfile::current();
    std::string device = profile.localeIdentifier + "/" + profile.timeZoneIdentifier;
    if (!formatter || madeFor != device) {
        formatter = std::make_unique<foundation::DateFormatter>();
        formatter->setDateStyle(foundation::DateFormatter::Style::None);
        formatter->setTimeStyle(foundation::DateFormatter::Style::Short);
        madeFor = device;
    }
    return formatter->stringFromDate(now);
}

void StatusBar::draw(gfx::Context& context, double width, const Appearance& appearance)
{
    if (appearance.hidden)
        return;
    context.saveGState();
    Palette palette = paint(context, width, appearance.style);
    drawSignal(context, palette.text);
    // The wheel's centre is at x 6 + 5 * 4 + 10 = 36; its spokes reach 5.5 points, which clears
    // the last signal bar.
    if (appearance.networkActivity)
        drawActivity(context, {margin + signalBars * signalBarStep + 10, height / 2}, palette.text);
    drawBattery(context, width, palette.text);

    gfx::Font font("Helvetica-Bold", 12);
    gfx::TextStyle style;
    style.color = palette.text;
    style.alignment = gfx::TextAlignment::Center;
    style.numberOfLines = 1;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    if (palette.textShadow) {
        style.shadowColor = palette.textShadow;
        style.shadowOffset = {0, 1};
    }
    double lineHeight = gfx::Text::lineHeight(font);
    // The text box spans the whole strip, so the time is centred on the screen whatever stands to
    // its left and right. Rounding puts the line on a whole point.
    context.drawText(appearance.time, font, {0, std::round((height - lineHeight) / 2), width, lineHeight}, style);
    context.restoreGState();
}

} // namespace ui
