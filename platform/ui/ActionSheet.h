#pragma once

#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ModalVeil.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class BarButtonItem;
class Button;
class Toolbar;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void actionSheetCancel(ActionSheet&) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void willDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

// A list of choices that slides up from the bottom of the key window over a veil: the
// destructive button first (red), then the others, the cancel button last and apart.
// Made with titles, the destructive button takes index 0 and the cancel button the last
// one, as on phones. Wherever it is shown from (a view, a toolbar, a bar item, a
// rectangle) it comes up over the same window. Shown sheets are kept alive until dismissed.
class ActionSheet : public View {
public:
    static std::shared_ptr<ActionSheet> make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
        std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
        std::vector<std::string> otherButtonTitles = {});
    ActionSheet();

    const std::string& title() const { return _title; }
    void setTitle(std::string title);
    std::shared_ptr<ActionSheetDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { _delegate = std::move(delegate); }
    ActionSheetStyle actionSheetStyle() const { return _style; }
    void setActionSheetStyle(ActionSheetStyle style);

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return _choices.count(); }
    std::string buttonTitleAtIndex(int index) const { return _choices.titleAt(index); }
    int cancelButtonIndex() const { return _cancelButtonIndex; }
    void setCancelButtonIndex(int index) { _cancelButtonIndex = index; }
    int destructiveButtonIndex() const { return _destructiveButtonIndex; }
    void setDestructiveButtonIndex(int index) { _destructiveButtonIndex = index; }
    int firstOtherButtonIndex() const { return _choices.firstIndexExcept(_cancelButtonIndex, _destructiveButtonIndex); }
    std::shared_ptr<Button> buttonAtIndex(int index) const { return _choices.buttonAt(index); }

    bool isVisible() const { return _visible; }
    void showInView(const std::shared_ptr<View>& view);
    void showFromToolbar(const std::shared_ptr<Toolbar>& toolbar);
    void showFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated);
    void showFromRect(const gfx::Rect& rect, const std::shared_ptr<View>& view, bool animated);
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A tap on a button: clickedButtonAtIndex, then the dismissal.
    void pressButton(int index);

    static const std::vector<std::shared_ptr<ActionSheet>>& visibleSheets();

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void show(bool animated);
    void rebuildButtons();
    double contentHeight() const;

    std::string _title;
    std::weak_ptr<ActionSheetDelegate> _delegate;
    ActionSheetStyle _style = ActionSheetStyle::Automatic;
    ChoiceButtons _choices;
    int _cancelButtonIndex = -1;
    int _destructiveButtonIndex = -1;
    bool _visible = false;
    ModalVeil _veil;
};

} // namespace ui
