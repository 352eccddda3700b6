#pragma once

#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ModalVeil.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class TextField;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    // The platform took the alert away without a button (the application went away).
    virtual void alertViewCancel(AlertView&) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void willDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

enum class AlertViewStyle { Default = 0, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// A modal box over the key window: title, message, the style's text fields and the
// buttons, over a veil that takes every other touch. Shown alerts are kept alive until
// dismissed; the front-most one is visibleAlerts().back(). Views added by the application
// keep their frames in the box's coordinates, as on phones, where a message of
// line breaks leaves room for them.
class AlertView : public View {
public:
    static constexpr double width = 284;

    static std::shared_ptr<AlertView> make(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
        std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    AlertView();

    const std::string& title() const { return _title; }
    void setTitle(std::string title);
    const std::string& message() const { return _message; }
    void setMessage(std::string message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { _delegate = std::move(delegate); }

    AlertViewStyle alertViewStyle() const { return _style; }
    void setAlertViewStyle(AlertViewStyle style);
    // The style's fields: 0 for the plain, secure and login ones, 1 for the password.
    std::shared_ptr<TextField> textFieldAtIndex(size_t index) const;

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return _choices.count(); }
    std::string buttonTitleAtIndex(int index) const { return _choices.titleAt(index); }
    int cancelButtonIndex() const { return _cancelButtonIndex; }
    void setCancelButtonIndex(int index) { _cancelButtonIndex = index; }
    int firstOtherButtonIndex() const { return _choices.firstIndexExcept(_cancelButtonIndex); }
    // The button view of that index, while shown.
    std::shared_ptr<Button> buttonAtIndex(int index) const { return _choices.buttonAt(index); }

    bool isVisible() const { return _visible; }
    // Over the key window; nothing happens without one.
    void show();
    // The delegate hears clickedButtonAtIndex only for a button the reader tapped;
    // this call, as on phones, tells only of the dismissal.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A tap on a button: clickedButtonAtIndex, then the dismissal.
    void pressButton(int index);

    static const std::vector<std::shared_ptr<AlertView>>& visibleAlerts();

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void rebuildFields();
    void rebuildButtons();
    double contentHeight() const;

    std::string _title;
    std::string _message;
    std::weak_ptr<AlertViewDelegate> _delegate;
    AlertViewStyle _style = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> _fields;
    ChoiceButtons _choices;
    int _cancelButtonIndex = -1;
    bool _visible = false;
    ModalVeil _veil;
};

} // namespace ui
