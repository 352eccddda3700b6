#pragma once

#include "platform/ui/BarStyle.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Button;
class SearchBar;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual bool shouldChangeTextInRange(SearchBar&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void textDidChange(SearchBar&, const std::string& /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// A bar with a search field and, when asked for, a cancel button that is one of the bar's
// own subviews. The delegate hears, in the order phones keep: should-begin and did-begin
// when the field takes the keyboard, should-change and text-did-change for each edit, the
// search button for the return key, should-end and did-end when it gives the keyboard
// up; that also disables the cancel button, as phones do.
class SearchBar : public View {
public:
    static constexpr double height = 44;

    explicit SearchBar(const gfx::Rect& frame = gfx::Rect(0, 0, 320, height));

    std::string text() const;
    void setText(std::string text);
    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);
    std::optional<gfx::Color> tintColor() const { return _tint; }
    void setTintColor(std::optional<gfx::Color> tint);
    BarStyle barStyle() const { return _style; }
    void setBarStyle(BarStyle style);
    bool showsCancelButton() const { return _showsCancelButton; }
    void setShowsCancelButton(bool shows, bool animated = false);

    std::shared_ptr<SearchBarDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { _delegate = std::move(delegate); }

    const std::shared_ptr<TextField>& searchField();
    // Null while the bar shows none.
    std::shared_ptr<Button> cancelButton() const { return _cancelButton; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditing() const;

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    class FieldDelegate;

private:
    void connectField();

    std::shared_ptr<TextField> _field;
    std::shared_ptr<FieldDelegate> _fieldDelegate;
    std::shared_ptr<Button> _cancelButton;
    std::weak_ptr<SearchBarDelegate> _delegate;
    std::optional<gfx::Color> _tint;
    BarStyle _style = BarStyle::Default;
    bool _showsCancelButton = false;
};

} // namespace ui
