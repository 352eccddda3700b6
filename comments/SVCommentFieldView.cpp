/*
 * Sizes the comment entry bar to its text and animates its sending state. Text edits and layout
 * passes both end in setupView(), which turns the measured text height into a limited line count
 * and that into the bar's height, then has one layout step run, either directly or through the
 * owner's height-changed block. setLoading() fades between the Send button and the wheel, and a
 * generation number keeps the end of an outdated fade from touching the views. The closures hold
 * the view weakly, so a pending fade does not keep it alive.
 */
#include "comments/SVCommentFieldView.h"

#include "comments/SVCommentGradient.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Transaction.h"

#include <algorithm>
#include <cmath>

namespace {

// Divides the measured text height into lines; what a counted line adds to the bar is
// heightPerLine, a different figure.
constexpr double lineStep = 18;
constexpr double heightPerLine = 28;
constexpr double padding = 5;
constexpr double buttonWidth = 60;
constexpr double buttonHeight = 30;
// Far more than the 3 * 18 = 54 points at which the bar stops growing with the default limit.
constexpr double measuringHeight = 1000;
constexpr double fadeDuration = 0.2;

} // namespace

SVCommentFieldView::SVCommentFieldView(const gfx::Rect& frame) : ui::View(frame)
{
}

std::shared_ptr<SVCommentFieldView> SVCommentFieldView::initWithFrame(const gfx::Rect& frame)
{
    auto field = std::make_shared<SVCommentFieldView>(frame);
    field->_maximumNumberOfLines = 3;

    field->_textView = std::make_shared<ui::TextView>(gfx::Rect());
    field->_textView->setFont(gfx::Font("Helvetica", 17));
    // Needs a shared_ptr to the field, which cannot be had inside the constructor, so the wiring
    // is done in this factory.
    field->_textView->setTextViewDelegate(field);
    field->_textView->layer()->setBorderColor(gfx::Color::grey(0.6));
    field->_textView->layer()->setBorderWidth(1);
    field->_textView->layer()->setCornerRadius(4);
    field->_textView->setContentOffset({0, padding});

    field->_gradientBackground = SVCommentGradient();
    field->layer()->addSublayer(field->_gradientBackground);

    field->addSubview(field->_textView);
    field->_sendButton = SVGradientButton::init();
    field->addSubview(field->_sendButton);
    return field;
}

double SVCommentFieldView::heightOfText() const
{
    if (!_textView || _textView->text().empty())
        return 0;
    // Wraps at the text view's present width, which the layout step sets, so the result depends on
    // the last layout.
    const gfx::Size size(_textView->bounds().size.width, measuringHeight);
    return gfx::Text::sizeWithFont(_textView->text(), _textView->font(), size).height;
}

uint32_t SVCommentFieldView::numberOfLines() const
{
    // Rounds down: a measured height of 40 gives 40 / 18 = 2.2, so 2 lines, and less than 18 gives
    // 0, which height() treats as one line.
    return uint32_t(std::floor(heightOfText() / lineStep));
}

double SVCommentFieldView::height() const
{
    // A text measured at 60 counts as 3 lines, and with the limit of 3 the bar is 3 * 28 + 10 = 94
    // high.
    const uint32_t lines = std::min(numberOfLines(), _maximumNumberOfLines);
    return (lines == 0 ? 1 : lines) * heightPerLine + 2 * padding;
}

gfx::Rect SVCommentFieldView::sendButtonRect() const
{
    const gfx::Rect bounds = this->bounds();
    // In bounds of 320 by 38 the button lies at x = 320 - 60 - 5 = 255 and y = (38 - 30) / 2 = 4.
    return gfx::Rect(bounds.size.width - buttonWidth - padding, (bounds.size.height - buttonHeight) / 2, buttonWidth,
        buttonHeight);
}

void SVCommentFieldView::setupView()
{
    const double height = this->height();
    const double width = frame().size.width;
    const gfx::Rect buttonRect = sendButtonRect();
    if (_wheel) {
        const gfx::Size size = _wheel->bounds().size;
        _wheel->setFrame(gfx::Rect(buttonRect.midX() - size.width / 2, buttonRect.midY() - size.height / 2, size.width,
            size.height));
    }

    std::weak_ptr<SVCommentFieldView> weak = std::static_pointer_cast<SVCommentFieldView>(shared_from_this());
    // Carries height and width by value, because the owner's block decides when the step runs.
    const std::function<void()> layoutStep = [weak, height, width] {
        auto self = weak.lock();
        if (!self)
            return;
        // At a width of 320 the text view spans 5 to 245, which leaves 10 points before the button
        // at 255.
        if (self->_textView)
            self->_textView->setFrame(gfx::Rect(padding, padding, width - 80, height - 2 * padding));
        const gfx::Rect frame = self->frame();
        self->setFrame(gfx::Rect(frame.origin.x, frame.origin.y, frame.size.width, height));
        // Must follow setFrame(), since sendButtonRect() reads the bounds that it changes.
        if (self->_sendButton)
            self->_sendButton->setFrame(self->sendButtonRect());
        if (self->_gradientBackground) {
            // A bare layer animates a new frame by itself; with actions disabled the gradient
            // takes the new bounds at once.
            ui::Transaction::begin();
            ui::Transaction::setDisableActions(true);
            const gfx::Rect bounds = self->bounds();
            self->_gradientBackground->setFrame(gfx::Rect(0, 0, bounds.size.width, bounds.size.height));
            ui::Transaction::commit();
        }
    };

    const double textHeight = height - 2 * padding;
    // Compares with the height the last layout step gave the text view. Once a step has run the
    // two agree, so the layout passes it sets off do not report to the owner again.
    const bool changed = !_textView || textHeight != _textView->bounds().size.height;
    if (_changedBlock && changed)
        _changedBlock(textHeight, layoutStep);
    else
        layoutStep();
}

void SVCommentFieldView::layoutSubviews()
{
    ui::View::layoutSubviews();
    setupView();
}

void SVCommentFieldView::textViewDidChange(ui::TextView&)
{
    setupView();
    if (_sendButton)
        _sendButton->setButtonEnabled(!text().empty());
}

void SVCommentFieldView::resignTextField()
{
    if (_textView)
        _textView->resignFirstResponder();
}

void SVCommentFieldView::textBecomeFirstResponder()
{
    if (_textView)
        _textView->becomeFirstResponder();
}

std::string SVCommentFieldView::text() const
{
    return _textView ? _textView->text() : std::string();
}

void SVCommentFieldView::setText(std::string text)
{
    if (_textView)
        _textView->setText(std::move(text));
}

void SVCommentFieldView::setLoading(bool loading)
{
    _loading = loading;
    // If setLoading(true) takes 1 and setLoading(false) takes 2 before the first fade ends, that
    // fade's completion finds 2 instead of 1 and leaves the button visible.
    const uint64_t generation = ++_loadingGeneration;
    std::weak_ptr<SVCommentFieldView> weak = std::static_pointer_cast<SVCommentFieldView>(shared_from_this());
    const bool phone = !foundation::DeviceProfile::current().isPad();
    if (loading) {
        // A wheel whose removal is still pending is used again instead of adding a second one.
        if (!_wheel) {
            _wheel = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
            _wheel->setAlpha(0);
            addSubview(_wheel);
        }
        _wheel->startAnimating();
        setupView();
        if (phone && _textView)
            _textView->setEditable(false);
        ui::View::animateWithDuration(fadeDuration,
            [weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (self->_wheel)
                    self->_wheel->setAlpha(1);
                if (self->_sendButton)
                    self->_sendButton->setAlpha(0);
            },
            [weak, generation](bool) {
                auto self = weak.lock();
                if (self && self->_loadingGeneration == generation && self->_sendButton)
                    self->_sendButton->setHidden(true);
            });
        return;
    }

    // Shown before the fade starts, since a hidden view would stay invisible while its alpha
    // rises.
    if (_sendButton)
        _sendButton->setHidden(false);
    if (_wheel)
        _wheel->stopAnimating();
    if (_textView)
        _textView->setEditable(true);
    ui::View::animateWithDuration(fadeDuration,
        [weak] {
            auto self = weak.lock();
            if (self && self->_sendButton)
                self->_sendButton->setAlpha(1);
        },
        [weak, generation](bool) {
            auto self = weak.lock();
            if (!self || self->_loadingGeneration != generation)
                return;
            if (self->_wheel) {
                self->_wheel->removeFromSuperview();
                self->_wheel.reset();
            }
            // The text may have been replaced through setText() during sending, which leaves the
            // button alone, so its state is worked out again here.
            if (self->_sendButton)
                self->_sendButton->setButtonEnabled(!self->text().empty());
            self->setupView();
        });
}
