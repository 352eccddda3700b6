#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class View;

// The titled buttons of an alert or an action sheet: the titles are kept from the start,
// the button views only exist while the owner is shown.
class ChoiceButtons {
public:
    // Styles the button of that index before it is added.
    using Styler = std::function<void(Button&, int index)>;
    // What a tap on the button of that index does to the owner, which is alive then.
    using Pressed = std::function<void(View& owner, int index)>;

    int add(std::string title);
    int count() const { return int(_titles.size()); }
    std::string titleAt(int index) const;
    // The first index that is neither of these (-1 when there is none).
    int firstIndexExcept(int skipped, int alsoSkipped = -1) const;
    std::shared_ptr<Button> buttonAt(int index) const;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return _buttons; }

    // Makes one button per title as subviews of the owner, in place of the former ones;
    // the taps hold the owner weakly.
    void rebuild(View& owner, const Styler& style, Pressed pressed);

private:
    std::vector<std::string> _titles;
    std::vector<std::shared_ptr<Button>> _buttons;
};

} // namespace ui
