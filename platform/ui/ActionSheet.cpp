/*
 * Shows a list of buttons at the bottom of the key window and reports the choice to a delegate.
 * The showFrom methods all end in show(), which lists the sheet as shown, builds the buttons,
 * measures the sheet and slides it in; a tap goes through pressButton() to
 * dismissWithClickedButtonIndex(), which undoes this. The _visible flag guards both ways, so
 * showing twice or dismissing twice does nothing. The delegate is held weakly and may go away at
 * any time.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double padding = 20;
constexpr double buttonHeight = 44;
constexpr double buttonGap = 8;
constexpr double cancelGap = 16;
constexpr double slideDuration = 0.3;

const gfx::Font& titleFont()
{
    static const gfx::Font font = gfx::Font::systemFont(13);
    return font;
}

// Holds strong references: a shown sheet stays alive even if its maker keeps no pointer. The
// newest sheet is last.
std::vector<std::shared_ptr<ActionSheet>>& shownSheets()
{
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    return sheets;
}

} // namespace

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
    std::vector<std::string> otherButtonTitles)
{
    auto sheet = std::make_shared<ActionSheet>();
    sheet->_title = std::move(title);
    sheet->_delegate = std::move(delegate);
    // The order of adding fixes the indices the delegate gets: "Delete", one other button and
    // "Cancel" become 0, 1 and 2. Without a destructive title the others start at 0.
    if (destructiveButtonTitle)
        sheet->_destructiveButtonIndex = sheet->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& other : otherButtonTitles)
        sheet->addButtonWithTitle(std::move(other));
    if (cancelButtonTitle)
        sheet->_cancelButtonIndex = sheet->addButtonWithTitle(std::move(*cancelButtonTitle));
    return sheet;
}

ActionSheet::ActionSheet() : View(gfx::Rect(0, 0, 320, 100))
{
    setBackgroundColor(gfx::Color(0.16, 0.18, 0.22, 0.95));
    setOpaque(false);
}

// This is the live list, which showing and dismissing change; copy it before dismissing sheets in
// a loop.
const std::vector<std::shared_ptr<ActionSheet>>& ActionSheet::visibleSheets()
{
    return shownSheets();
}

void ActionSheet::setTitle(std::string title)
{
    _title = std::move(title);
    setNeedsLayout();
    setNeedsDisplay();
}

void ActionSheet::setActionSheetStyle(ActionSheetStyle style)
{
    _style = style;
    // Only Default gets the light background; Automatic and both black styles share the dark one.
    setBackgroundColor(style == ActionSheetStyle::Default ? gfx::Color(0.55, 0.6, 0.68, 0.95)
                                                          : gfx::Color(0.16, 0.18, 0.22, 0.95));
}

int ActionSheet::addButtonWithTitle(std::string title)
{
    int index = _choices.add(std::move(title));
    // Before the sheet is shown the title is merely recorded, as show() builds all the buttons.
    if (_visible)
        rebuildButtons();
    return index;
}

// The colours are picked by comparing each index with the cancel and destructive indices, so an
// index set after make() still counts if it is set before show().
void ActionSheet::rebuildButtons()
{
    _choices.rebuild(
        *this,
        [this](Button& button, int i) {
            button.setTitleFont(gfx::Font::boldSystemFont(19));
            bool destructive = i == _destructiveButtonIndex;
            bool cancel = i == _cancelButtonIndex;
            button.setTitleColor(destructive || cancel ? gfx::Color::white() : gfx::Color::grey(0.1), ControlStateNormal);
            button.setBackgroundColor(destructive ? gfx::Color(0.8, 0.1, 0.1) : cancel ? gfx::Color::grey(0.3) : gfx::Color::grey(0.95));
            button.layer()->setCornerRadius(8);
        },
        [](View& self, int i) { static_cast<ActionSheet&>(self).pressButton(i); });
}

// Has to agree with layoutSubviews(). Without a title, three buttons of which one is the cancel
// button give 20 + 3 * 52 - 8 + 8 + 20 = 196: the first -8 drops the gap after the last button,
// the +8 widens the gap above the cancel button from 8 to 16.
double ActionSheet::contentHeight() const
{
    double height = padding;
    if (!_title.empty())
        height += gfx::Text::sizeWithFont(_title, titleFont(), gfx::Size(bounds().width() - 2 * padding, 1000)).height + buttonGap;
    height += double(_choices.count()) * (buttonHeight + buttonGap) - buttonGap;
    if (_cancelButtonIndex >= 0)
        height += cancelGap - buttonGap;
    return height + padding;
}

void ActionSheet::layoutSubviews()
{
    const auto& buttons = _choices.buttons();
    gfx::Rect box = bounds();
    double y = padding;
    if (!_title.empty())
        y += gfx::Text::sizeWithFont(_title, titleFont(), gfx::Size(box.width() - 2 * padding, 1000)).height + buttonGap;
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (i == _cancelButtonIndex)
            continue;
        buttons[size_t(i)]->setFrame({padding, y, box.width() - 2 * padding, buttonHeight});
        y += buttonHeight + buttonGap;
    }
    // y already includes a normal gap, which is taken back before the wider one is added. With two
    // other buttons and no title y is 124, so the cancel button sits at 132 and ends at 176, 20
    // above the bottom of a 196-point sheet.
    if (auto cancel = buttonAtIndex(_cancelButtonIndex))
        cancel->setFrame({padding, y - buttonGap + cancelGap, box.width() - 2 * padding, buttonHeight});
}

void ActionSheet::drawRect(gfx::Context& context, const gfx::Rect&)
{
    if (_title.empty())
        return;
    gfx::Rect box = bounds();
    gfx::TextStyle style;
    style.color = gfx::Color::grey(0.85);
    style.alignment = gfx::TextAlignment::Center;
    // Measured with the same font and width as in layoutSubviews(), so the text ends where the
    // buttons' gap begins.
    gfx::Size size = gfx::Text::sizeWithFont(_title, titleFont(), gfx::Size(box.width() - 2 * padding, 1000));
    context.drawText(_title, titleFont(), {padding, padding, box.width() - 2 * padding, size.height}, style);
}

void ActionSheet::showInView(const std::shared_ptr<View>&)
{
    show(true);
}

void ActionSheet::showFromToolbar(const std::shared_ptr<Toolbar>&)
{
    show(true);
}

void ActionSheet::showFromBarButtonItem(const std::shared_ptr<BarButtonItem>&, bool animated)
{
    show(animated);
}

void ActionSheet::showFromRect(const gfx::Rect&, const std::shared_ptr<View>&, bool animated)
{
    show(animated);
}

void ActionSheet::show(bool animated)
{
    if (_visible)
        return;
    auto window = Window::keyWindow();
    if (!window) {
        foundation::log("an action sheet needs a key window to show in");
        return;
    }
    // Requires that a shared_ptr owns the sheet, as with make(); otherwise shared_from_this()
    // throws.
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // Called while _visible is still false: buttons the delegate adds here are picked up by
    // rebuildButtons() below and counted in the height.
    if (auto delegate = _delegate.lock())
        delegate->willPresentActionSheet(*this);
    _visible = true;
    shownSheets().push_back(self);
    gfx::Rect box = window->bounds();
    // The width must be set before contentHeight(), which wraps the title to it. The height of 100
    // is provisional.
    setFrame({box.minX(), box.maxY(), box.width(), 100});
    rebuildButtons();
    double height = contentHeight();
    gfx::Rect shown{box.minX(), box.maxY() - height, box.width(), height};
    _veil.cover(*window);
    window->addSubview(self);
    setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
    // Weakly: the animation belongs to this view's layer.
    auto presented = [weak = std::weak_ptr<ActionSheet>(self)] {
        auto self = weak.lock();
        if (auto delegate = self ? self->_delegate.lock() : nullptr)
            delegate->didPresentActionSheet(*self);
    };
    if (!animated) {
        setFrame(shown);
        presented();
        return;
    }
    // Starts just below the window's bottom edge: a 196-point sheet in a window 480 high slides
    // from y = 480 to y = 284.
    setFrame(shown.offsetBy(0, height));
    View::animateWithDuration(slideDuration, [&] { setFrame(shown); }, [presented](bool) { presented(); });
}

void ActionSheet::pressButton(int index)
{
    if (!_visible)
        return;
    // Keeps the sheet alive through the delegate's call. If the delegate dismisses the sheet
    // itself, the dismissal below finds _visible false and returns.
    auto self = shared_from_this();
    if (auto delegate = _delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!_visible)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // Cleared before the delegate is told, so a dismissal from within willDismissWithButtonIndex()
    // does nothing. The local pointer above holds the sheet once the list lets go of it.
    _visible = false;
    std::erase(shownSheets(), self);
    if (auto delegate = _delegate.lock())
        delegate->willDismissWithButtonIndex(*this, index);
    auto finish = [weak = std::weak_ptr<ActionSheet>(self), index] {
        // Removing the view may drop its last other owner; the locked pointer holds the sheet
        // until the delegate has been told.
        auto self = weak.lock();
        if (!self)
            return;
        self->removeFromSuperview();
        self->_veil.remove();
        if (auto delegate = self->_delegate.lock())
            delegate->didDismissWithButtonIndex(*self, index);
    };
    if (!animated) {
        finish();
        return;
    }
    gfx::Rect frame = this->frame();
    View::animateWithDuration(slideDuration, [&] { setFrame(frame.offsetBy(0, frame.height())); }, [finish](bool) { finish(); });
}

} // namespace ui
