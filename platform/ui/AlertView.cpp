/*
 * Shows a message box with buttons and optional text fields over the key window and reports the
 * choice to a weakly held delegate. The title, message, style and buttons are gathered first;
 * show() then builds the buttons, focuses the first field, measures the box and fades it in. A tap
 * goes through pressButton() to dismissWithClickedButtonIndex(), which fades it out and takes it
 * off the window. contentHeight(), layoutSubviews() and drawRect() each walk the same column from
 * the top, so a change of spacing in one has to be made in the others.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double padding = 16;
constexpr double fieldHeight = 25;
constexpr double fieldGap = 6;
constexpr double buttonHeight = 43;
constexpr double buttonGap = 8;
constexpr double fadeDuration = 0.2;

const gfx::Font& titleFont()
{
    static const gfx::Font font = gfx::Font::boldSystemFont(17);
    return font;
}

const gfx::Font& messageFont()
{
    static const gfx::Font font = gfx::Font::systemFont(15);
    return font;
}

// Holds strong references, so a shown alert outlives its maker's pointer. The newest alert is
// last.
std::vector<std::shared_ptr<AlertView>>& shownAlerts()
{
    static std::vector<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

// Empty text takes no room, which lets callers add an absent title's height without a test. The
// limit of 10000 leaves the height practically free.
gfx::Size wrapped(const std::string& text, const gfx::Font& font)
{
    if (text.empty())
        return {};
    return gfx::Text::sizeWithFont(text, font, gfx::Size(AlertView::width - 2 * padding, 10000));
}

} // namespace

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
{
    auto alert = std::make_shared<AlertView>();
    alert->_title = std::move(title);
    alert->_message = std::move(message);
    alert->_delegate = std::move(delegate);
    // The cancel button is added first here, so it gets index 0 and the others follow; without a
    // cancel title the others start at 0. Where the buttons appear is decided in layoutSubviews().
    if (cancelButtonTitle)
        alert->_cancelButtonIndex = alert->addButtonWithTitle(std::move(*cancelButtonTitle));
    for (auto& other : otherButtonTitles)
        alert->addButtonWithTitle(std::move(other));
    return alert;
}

AlertView::AlertView()
    : View(gfx::Rect(0, 0, width, 120))
{
    setBackgroundColor(gfx::Color(0.05, 0.12, 0.32));
    layer()->setCornerRadius(10);
    layer()->setBorderWidth(2);
    layer()->setBorderColor(gfx::Color::white().withAlpha(0.8));
    setOpaque(false);
}

// Returns the live list, which show() and dismissWithClickedButtonIndex() change; copy it before
// dismissing alerts in a loop.
const std::vector<std::shared_ptr<AlertView>>& AlertView::visibleAlerts()
{
    return shownAlerts();
}

void AlertView::setTitle(std::string title)
{
    _title = std::move(title);
    setNeedsLayout();
    setNeedsDisplay();
}

void AlertView::setMessage(std::string message)
{
    _message = std::move(message);
    setNeedsLayout();
    setNeedsDisplay();
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    _style = style;
    rebuildFields();
}

// Throws away the old fields along with any text typed into them and makes new ones for the style:
// none for Default, two for LoginAndPasswordInput, one for the rest.
void AlertView::rebuildFields()
{
    for (const auto& field : _fields)
        field->removeFromSuperview();
    _fields.clear();
    size_t count = _style == AlertViewStyle::Default ? 0 : _style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (size_t i = 0; i < count; ++i) {
        auto field = std::make_shared<TextField>(gfx::Rect(0, 0, width - 2 * padding, fieldHeight));
        field->setBorderStyle(TextBorderStyle::Line);
        field->setBackgroundColor(gfx::Color::white());
        field->setFont(gfx::Font::systemFont(15));
        // Index 1 exists only in the login style, where it is the password.
        bool secret = _style == AlertViewStyle::SecureTextInput || i == 1;
        field->setSecureTextEntry(secret);
        if (_style == AlertViewStyle::LoginAndPasswordInput)
            field->setPlaceholder(i == 0 ? "Login" : "Password");
        addSubview(field);
        _fields.push_back(field);
    }
    setNeedsLayout();
}

// An index past the last field gives null, as does any index in the Default style.
std::shared_ptr<TextField> AlertView::textFieldAtIndex(size_t index) const
{
    return index < _fields.size() ? _fields[index] : nullptr;
}

int AlertView::addButtonWithTitle(std::string title)
{
    int index = _choices.add(std::move(title));
    // A hidden alert needs no views yet; show() builds them from the recorded titles.
    if (_visible)
        rebuildButtons();
    return index;
}

void AlertView::rebuildButtons()
{
    // The press handler gets the alert passed in as a View, so the cast back is valid only because
    // *this is what is handed to rebuild().
    _choices.rebuild(
        *this,
        [this](Button& button, int i) {
            button.setTitleColor(gfx::Color::white(), ControlStateNormal);
            button.setTitleFont(gfx::Font::boldSystemFont(17));
            button.setBackgroundColor(i == _cancelButtonIndex ? gfx::Color(0.2, 0.25, 0.4) : gfx::Color(0.3, 0.4, 0.65));
            button.layer()->setCornerRadius(6);
        },
        [](View& self, int i) { static_cast<AlertView&>(self).pressButton(i); });
}

// Two buttons share one row, any other number is stacked. With a title 20 high, no message, two
// fields and two buttons: 16 + 20 + 2 * 31 + 8 + 51 + 16 - 8 = 165. The final -8 drops the gap
// counted after the last row.
double AlertView::contentHeight() const
{
    double height = padding + wrapped(_title, titleFont()).height;
    if (!_message.empty())
        height += fieldGap + wrapped(_message, messageFont()).height;
    height += double(_fields.size()) * (fieldHeight + fieldGap) + buttonGap;
    size_t rows = _choices.count() == 2 ? 1 : size_t(_choices.count());
    height += double(rows) * (buttonHeight + buttonGap) + padding - buttonGap;
    return height;
}

void AlertView::layoutSubviews()
{
    const auto& buttons = _choices.buttons();
    double y = padding + wrapped(_title, titleFont()).height;
    if (!_message.empty())
        y += fieldGap + wrapped(_message, messageFont()).height;
    for (const auto& field : _fields) {
        y += fieldGap;
        field->setFrame({padding, y, width - 2 * padding, fieldHeight});
        y += fieldHeight;
    }
    // With a title 20 high and two fields, the fields start at 42 and 73 and the buttons at 106;
    // they end at 149, which leaves the padding of 16 in a 165-point box.
    y += buttonGap;
    double buttonWidth = width - 2 * padding;
    if (buttons.size() == 2) {
        // Side by side, the cancel button on the left.
        double half = (buttonWidth - buttonGap) / 2;
        // Index 1 goes left only when it is the cancel button; otherwise the buttons keep their
        // order. 1 - left is then the other one.
        int left = _cancelButtonIndex == 1 ? 1 : 0;
        buttons[size_t(left)]->setFrame({padding, y, half, buttonHeight});
        buttons[size_t(1 - left)]->setFrame({padding + half + buttonGap, y, half, buttonHeight});
        return;
    }
    // Stacked, the cancel button last.
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (i == _cancelButtonIndex)
            continue;
        buttons[size_t(i)]->setFrame({padding, y, buttonWidth, buttonHeight});
        y += buttonHeight + buttonGap;
    }
    // y has moved past the other buttons, so the cancel button takes the last row whatever its
    // index.
    if (auto cancel = buttonAtIndex(_cancelButtonIndex))
        cancel->setFrame({padding, y, buttonWidth, buttonHeight});
}

void AlertView::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::TextStyle style;
    style.color = gfx::Color::white();
    style.alignment = gfx::TextAlignment::Center;
    style.shadowColor = gfx::Color::grey(0, 0.6);
    style.shadowOffset = {0, -1};
    double y = padding;
    if (!_title.empty()) {
        gfx::Size size = wrapped(_title, titleFont());
        context.drawText(_title, titleFont(), {padding, y, width - 2 * padding, size.height}, style);
        y += size.height;
    }
    // Starts below the title by the same fieldGap that layoutSubviews() counts, so the text does
    // not run into the fields or buttons.
    if (!_message.empty()) {
        y += fieldGap;
        gfx::Size size = wrapped(_message, messageFont());
        context.drawText(_message, messageFont(), {padding, y, width - 2 * padding, size.height}, style);
    }
}

void AlertView::show()
{
    if (_visible)
        return;
    auto window = Window::keyWindow();
    if (!window) {
        foundation::log("an alert needs a key window to show in");
        return;
    }
    // Requires that a shared_ptr owns the alert, as with make(); otherwise shared_from_this()
    // throws.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // The alert is not yet marked visible, so buttons or a style the delegate sets here are still
    // included in what is built and measured below.
    if (auto delegate = _delegate.lock())
        delegate->willPresentAlertView(*this);
    _visible = true;
    shownAlerts().push_back(self);
    rebuildButtons();

    gfx::Rect box = window->bounds();
    // The veil goes on before the alert, so that it lies beneath it.
    _veil.cover(*window);
    setAutoresizingMask(ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleRightMargin
        | ViewAutoresizingFlexibleTopMargin | ViewAutoresizingFlexibleBottomMargin);
    window->addSubview(self);
    // Done before the measuring below, so that a keyboard brought up by the focus is taken off the
    // room.
    if (!_fields.empty())
        _fields.front()->becomeFirstResponder();
    // Centred in what the keyboard leaves of the window.
    double height = contentHeight();
    Keyboard& keyboard = Keyboard::shared();
    double room = box.height() - (keyboard.isVisible() ? Keyboard::height(foundation::DeviceProfile::current(), keyboard.orientation()) : 0);
    // In a window 480 high with a keyboard of 216, the room is 264 and a 165-point alert sits at
    // 132 - 82.5 = 49.5. An alert taller than the room is held at 0, which keeps its title on
    // screen.
    setFrame({box.midX() - width / 2, std::max(0.0, box.minY() + room / 2 - height / 2), width, height});
    // Places the fields and buttons now, so the fade starts with everything in position.
    layoutIfNeeded();

    setAlpha(0);
    View::animateWithDuration(
        fadeDuration, [&] { setAlpha(1); },
        // Weakly: the animation belongs to this view's layer.
        [weak = std::weak_ptr<AlertView>(self)](bool) {
            auto self = weak.lock();
            if (auto delegate = self ? self->_delegate.lock() : nullptr)
                delegate->didPresentAlertView(*self);
        });
}

void AlertView::pressButton(int index)
{
    if (!_visible)
        return;
    // Keeps the alert alive while the delegate runs. A delegate that dismisses the alert itself
    // turns the dismissal below into a no-op.
    auto self = shared_from_this();
    if (auto delegate = _delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!_visible)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Cleared first, so a dismissal from within the delegate's calls returns at once.
    _visible = false;
    // Gives up the focus before the delegate hears of the dismissal and before the fade begins.
    for (const auto& field : _fields)
        field->resignFirstResponder();
    // The alert is still in visibleAlerts() during this call; by didDismissWithButtonIndex() it
    // has left the list.
    if (auto delegate = _delegate.lock())
        delegate->willDismissWithButtonIndex(*this, index);
    auto finish = [weak = std::weak_ptr<AlertView>(self), index] {
        // The locked pointer holds the alert while it leaves its superview, which may be its last
        // other owner, and until the delegate has been told.
        auto self = weak.lock();
        if (!self)
            return;
        self->removeFromSuperview();
        self->_veil.remove();
        if (auto delegate = self->_delegate.lock())
            delegate->didDismissWithButtonIndex(*self, index);
    };
    // Gone from the list at once, so that the next alert is the visible one.
    std::erase(shownAlerts(), self);
    if (!animated) {
        finish();
        return;
    }
    View::animateWithDuration(fadeDuration, [&] { setAlpha(0); }, [finish](bool) { finish(); });
}

} // namespace ui
