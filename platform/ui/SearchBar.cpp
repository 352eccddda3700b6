/*
 * Wraps one text field and an optional cancel button in a bar, and reports what the user does to a
 * delegate that the bar holds weakly. Focus, edit requests and the return key pass through an
 * adapter set as the field's delegate; finished edits and cancel taps come as control actions.
 * Each path locks a weak pointer to the bar before it calls the delegate. The wiring waits for
 * connectField, which needs the bar to be owned by a shared pointer.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/BarItemButton.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double margin = 6;
constexpr double cancelWidth = 60;

} // namespace

// Turns the field's delegate calls into the bar's.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
public:
    // The bar owns this adapter, so a strong pointer back would keep both alive for good.
    explicit FieldDelegate(std::weak_ptr<View> bar) : _bar(std::move(bar)) {}

    bool textFieldShouldBeginEditing(TextField&) override
    {
        auto bar = lock();
        auto delegate = bar ? bar->delegate() : nullptr;
        // Without a bar or a delegate the answer is yes, so a bar that nobody listens to can still
        // be edited. The test order also keeps *bar from being read when the lock failed.
        return !delegate || delegate->searchBarShouldBeginEditing(*bar);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        auto bar = lock();
        if (!bar)
            return;
        // The button changes first, so the delegate already finds it enabled when it hears of the
        // start.
        if (bar->_cancelButton)
            bar->_cancelButton->setEnabled(true);
        if (auto delegate = bar->delegate())
            delegate->searchBarTextDidBeginEditing(*bar);
    }
    bool textFieldShouldEndEditing(TextField&) override
    {
        auto bar = lock();
        auto delegate = bar ? bar->delegate() : nullptr;
        return !delegate || delegate->searchBarShouldEndEditing(*bar);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        auto bar = lock();
        if (!bar)
            return;
        if (bar->_cancelButton)
            bar->_cancelButton->setEnabled(false);
        if (auto delegate = bar->delegate())
            delegate->searchBarTextDidEndEditing(*bar);
    }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override
    {
        auto bar = lock();
        auto delegate = bar ? bar->delegate() : nullptr;
        return !delegate || delegate->shouldChangeTextInRange(*bar, range, replacement);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        auto bar = lock();
        if (auto delegate = bar ? bar->delegate() : nullptr)
            delegate->searchBarSearchButtonClicked(*bar);
        // Nothing here ends editing, so a delegate that wants the keyboard gone resigns the bar
        // itself.
        return false;
    }

private:
    // The cast holds because connectField, which makes the adapter, passes the bar's own pointer.
    std::shared_ptr<SearchBar> lock() const { return std::static_pointer_cast<SearchBar>(_bar.lock()); }
    std::weak_ptr<View> _bar;
};

SearchBar::SearchBar(const gfx::Rect& frame) : View(frame)
{
    // The field stands one unit further in at top and bottom than at the sides: the default 320 by
    // 44 frame gives it x 6, y 7, width 308, height 30. layoutSubviews uses the same sums.
    _field = std::make_shared<TextField>(gfx::Rect(margin, margin + 1, frame.width() - 2 * margin, frame.height() - 2 * margin - 2));
    _field->setBorderStyle(TextBorderStyle::RoundedRect);
    _field->setFont(gfx::Font::systemFont(14));
    _field->setReturnKeyType(ReturnKeyType::Search);
}

const std::shared_ptr<TextField>& SearchBar::searchField()
{
    connectField();
    return _field;
}

void SearchBar::connectField()
{
    // The field joins the bar, and the adapter gets hold of it, once the bar is a shared
    // object, which it is not yet in the constructor.
    if (_fieldDelegate)
        return;
    insertSubviewAtIndex(_field, 0);
    // The adapter also marks the wiring as done. Running this before a shared pointer owns the bar
    // would store an empty pointer that no later call replaces.
    _fieldDelegate = std::make_shared<FieldDelegate>(weak_from_this());
    _field->setDelegate(_fieldDelegate);
    std::weak_ptr<View> weak = weak_from_this();
    // The capture is weak because the bar owns the field, which keeps this action.
    _field->addAction(
        [weak](Control&) {
            auto self = std::static_pointer_cast<SearchBar>(weak.lock());
            if (auto delegate = self ? self->delegate() : nullptr)
                delegate->textDidChange(*self, self->text());
        },
        ControlEventEditingChanged);
}

std::string SearchBar::text() const
{
    return _field->text();
}

void SearchBar::setText(std::string text)
{
    _field->setText(std::move(text));
}

std::string SearchBar::placeholder() const
{
    return _field->placeholder();
}

void SearchBar::setPlaceholder(std::string placeholder)
{
    _field->setPlaceholder(std::move(placeholder));
}

void SearchBar::setTintColor(std::optional<gfx::Color> tint)
{
    _tint = tint;
    // The button gets its colour when it is made, so a shown one is dropped and built again. A
    // pointer taken earlier from cancelButton() then refers to the old button.
    if (_showsCancelButton) {
        setShowsCancelButton(false);
        setShowsCancelButton(true);
    }
    setNeedsDisplay();
}

void SearchBar::setBarStyle(BarStyle style)
{
    _style = style;
    setNeedsDisplay();
}

void SearchBar::setShowsCancelButton(bool shows, bool)
{
    connectField();
    _showsCancelButton = shows;
    if (!shows) {
        if (_cancelButton)
            _cancelButton->removeFromSuperview();
        _cancelButton.reset();
    } else if (!_cancelButton) {
        _cancelButton = makeBarTextButton("Cancel", barColor(_style, _tint), true);
        // A button that appears in the middle of editing has missed did-begin, so it takes its
        // state from the field.
        _cancelButton->setEnabled(isEditing());
        std::weak_ptr<View> weak = weak_from_this();
        _cancelButton->addAction(
            [weak](Control&) {
                auto self = std::static_pointer_cast<SearchBar>(weak.lock());
                if (auto delegate = self ? self->delegate() : nullptr)
                    delegate->searchBarCancelButtonClicked(*self);
            },
            ControlEventTouchUpInside);
        addSubview(_cancelButton);
    }
    setNeedsLayout();
}

bool SearchBar::becomeFirstResponder()
{
    // Connecting comes first, or the delegate would miss the should-begin and did-begin of this
    // very call.
    connectField();
    return _field->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return _field->resignFirstResponder();
}

bool SearchBar::isEditing() const
{
    return _field->isEditing();
}

void SearchBar::layoutSubviews()
{
    connectField();
    gfx::Rect box = bounds();
    // The right edge moves left as space is taken. In a bar 320 wide, a button 50 wide is widened
    // to 60 and spans 254 to 314; the edge drops to 248 and the field gets x 6 and width 242.
    double right = box.maxX() - margin;
    if (_cancelButton) {
        gfx::Rect frame = _cancelButton->frame();
        double width = std::max(frame.width(), cancelWidth);
        _cancelButton->setFrame({right - width, box.midY() - frame.height() / 2, width, frame.height()});
        right -= width + margin;
    }
    _field->setFrame({box.minX() + margin, box.minY() + margin + 1, right - box.minX() - margin, box.height() - 2 * margin - 2});
}

void SearchBar::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    gfx::Color color = _tint.value_or(gfx::Color(0.69, 0.74, 0.8));
    drawBarBackground(context, box, color);
}

} // namespace ui
