/*
 * Builds a push button out of a plain view, with a gradient layer at the back, a caption over it
 * and a rounded border on the view's own layer. Touches run through one enabled flag: while it is
 * set, a press swaps the gradient for flat grey, and a lift restores the look and then runs the
 * stored action. Every change of frame or bounds sizes the gradient and the caption again, so
 * callers just place the button.
 */
#include "comments/SVGradientButton.h"

#include "comments/SVCommentGradient.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Transaction.h"

namespace {

const gfx::Color enabledCaptionColor(0.2196, 0.4588, 0.8431, 1);
constexpr double disabledCaptionWhite = 0.55;

// Layer changes of a touch show at once, not over the implicit animation.
template <typename Change>
void withoutActions(const Change& change)
{
    // The change runs before this function returns, so a lambda that captures a bare `this` is
    // enough here.
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    change();
    ui::Transaction::commit();
}

} // namespace

SVGradientButton::SVGradientButton() : ui::View(gfx::Rect())
{
}

std::shared_ptr<SVGradientButton> SVGradientButton::init()
{
    auto button = std::make_shared<SVGradientButton>();
    button->_gradientBackground = SVCommentGradient();

    auto label = std::make_shared<ui::Label>(gfx::Rect());
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font("Helvetica-Bold", 15));
    label->setTextColor(gfx::Color::grey(0.5));
    label->setShadowColor(gfx::Color::grey(0.9));
    label->setShadowOffset({0, 1});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setText(foundation::Bundle::main().localizedString("Send"));

    // The gradient goes in before the label, so the caption is drawn over it. The button has an
    // empty frame at this point; its first real frame or bounds sizes both.
    button->layer()->addSublayer(button->_gradientBackground);
    button->setLabel(std::move(label));
    const auto& layer = button->layer();
    layer->setCornerRadius(5);
    layer->setBorderColor(gfx::Color::grey(0.6));
    layer->setBorderWidth(1);
    // Clips the rectangular gradient to the rounded corners.
    layer->setMasksToBounds(true);
    return button;
}

void SVGradientButton::setLabel(std::shared_ptr<ui::Label> label)
{
    // Passing the current label again leaves the view tree alone, and passing null just takes the
    // caption away. A new label keeps its own font and colours until the next change of state sets
    // some of them.
    if (_label == label)
        return;
    if (_label)
        _label->removeFromSuperview();
    _label = std::move(label);
    if (_label) {
        addSubview(_label);
        _label->setFrame(bounds());
    }
}

void SVGradientButton::setupView()
{
    const gfx::Rect bounds = this->bounds();
    if (_gradientBackground)
        _gradientBackground->setFrame(gfx::Rect(0, 0, bounds.size.width, bounds.size.height));
    if (_label)
        _label->setFrame(bounds);
}

void SVGradientButton::setFrame(const gfx::Rect& frame)
{
    // The base call comes first because setupView reads the bounds it updates.
    ui::View::setFrame(frame);
    setupView();
}

void SVGradientButton::setBounds(const gfx::Rect& bounds)
{
    ui::View::setBounds(bounds);
    setupView();
}

void SVGradientButton::setButtonEnabled(bool enabled)
{
    _canBePressed = enabled;
    if (_label)
        _label->setTextColor(enabled ? enabledCaptionColor : gfx::Color::grey(disabledCaptionWhite));
}

void SVGradientButton::showLook(bool pressed)
{
    _pressed = pressed;
    // Hiding the gradient uncovers the layer's flat background: grey 0.7 with a border of 0.4
    // while pressed, clear with a border of 0.6 at rest.
    if (_gradientBackground) {
        _gradientBackground->setHidden(pressed);
        _gradientBackground->setStartPoint(pressed ? gfx::Point{0.5, 0} : gfx::Point{0.5, 1});
        _gradientBackground->setEndPoint(pressed ? gfx::Point{0.5, 1} : gfx::Point{0.5, 0});
    }
    if (_label)
        _label->setShadowColor(pressed ? gfx::Color::clear() : gfx::Color::grey(0.9));
    layer()->setBackgroundColor(pressed ? gfx::Color::grey(0.7) : gfx::Color::clear());
    layer()->setBorderColor(gfx::Color::grey(pressed ? 0.4 : 0.6));
}

void SVGradientButton::setPressed()
{
    showLook(true);
}

void SVGradientButton::setUnpressed()
{
    showLook(false);
}

void SVGradientButton::touchesBegan(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::View::touchesBegan(touches, event);
    if (!_canBePressed)
        return;
    withoutActions([this] { setPressed(); });
}

void SVGradientButton::touchesMoved(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::View::touchesMoved(touches, event);
    unpress();
}

void SVGradientButton::touchesCancelled(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::View::touchesCancelled(touches, event);
    unpress();
}

void SVGradientButton::unpress()
{
    if (_canBePressed)
        withoutActions([this] { setUnpressed(); });
}

void SVGradientButton::touchesEnded(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::View::touchesEnded(touches, event);
    if (!_canBePressed)
        return;
    // The normal look returns before the action runs, as the action may take the button off the
    // screen.
    unpress();
    if (_action) {
        // The action may release the button (a sign-out that reloads its row).
        auto keep = shared_from_this();
        // Runs a copy, because the action may call setAction or setTarget, which would destroy the
        // function object in the middle of its own call.
        auto action = _action;
        action();
    }
}
