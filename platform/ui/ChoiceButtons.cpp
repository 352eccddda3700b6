/*
 * Keeps a list of titles and turns it into buttons inside an owner view when asked. A title's
 * position is its identity throughout: add() returns it, the styler gets it, and a tap reports it.
 */
#include "platform/ui/ChoiceButtons.h"

#include "platform/ui/Button.h"

namespace ui {

int ChoiceButtons::add(std::string title)
{
    _titles.push_back(std::move(title));
    return count() - 1;
}

std::string ChoiceButtons::titleAt(int index) const
{
    return index >= 0 && index < count() ? _titles[size_t(index)] : std::string();
}

int ChoiceButtons::firstIndexExcept(int skipped, int alsoSkipped) const
{
    // With three titles, skipping 0 and 1 gives 2. A skipped value of -1 excludes nothing, since i
    // starts at 0.
    for (int i = 0; i < count(); ++i) {
        if (i != skipped && i != alsoSkipped)
            return i;
    }
    return -1;
}

std::shared_ptr<Button> ChoiceButtons::buttonAt(int index) const
{
    // Checked against the buttons, not count(): titles exist before the first rebuild, when there
    // are no buttons yet.
    return index >= 0 && size_t(index) < _buttons.size() ? _buttons[size_t(index)] : nullptr;
}

void ChoiceButtons::rebuild(View& owner, const Styler& style, Pressed pressed)
{
    for (const auto& button : _buttons)
        button->removeFromSuperview();
    _buttons.clear();
    // The button actions share this one callback, so any state it captured is common to them.
    auto shared = std::make_shared<Pressed>(std::move(pressed));
    for (int i = 0; i < count(); ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(_titles[size_t(i)], ControlStateNormal);
        style(*button, i);
        button->addAction(
            [weak = owner.weak_from_this(), shared, i](Control&) {
                if (auto self = weak.lock())
                    (*shared)(*self, i);
            },
            ControlEventTouchUpInside);
        owner.addSubview(button);
        _buttons.push_back(button);
    }
    owner.setNeedsLayout();
}

} // namespace ui
