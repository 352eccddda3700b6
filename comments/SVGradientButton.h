#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class GradientLayer;
class Label;
}

// A small grey gradient button drawn by its own layers, with a caption ("Send" until told
// otherwise). While enabled it looks pressed under a finger and sends its action when the
// finger lifts, wherever that is; while disabled it shows nothing and sends nothing. It
// starts disabled. The comment field's Send button and the settings' sign-out button.
// Made with `init`; main thread only.
class SVGradientButton : public ui::View {
public:
    static std::shared_ptr<SVGradientButton> init();

    const std::shared_ptr<ui::Label>& label() const { return _label; }
    void setLabel(std::shared_ptr<ui::Label> label);

    // The action's target is held weakly: a button never keeps its screen alive.
    template <typename Target>
    void setTarget(const std::shared_ptr<Target>& target, void (Target::*action)())
    {
        _action = [weak = std::weak_ptr<Target>(target), action] {
            if (auto strong = weak.lock())
                ((*strong).*action)();
        };
    }
    // An empty action sends nothing.
    void setAction(std::function<void()> action) { _action = std::move(action); }
    bool hasAction() const { return bool(_action); }

    bool canBePressed() const { return _canBePressed; }
    bool isPressed() const { return _pressed; }
    void setButtonEnabled(bool enabled);

    void setupView();
    void setPressed();
    void setUnpressed();

    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;

    SVGradientButton();

private:
    void showLook(bool pressed);
    // A move counts as a cancel: the pressed look goes, and the lift still sends.
    void unpress();

    std::shared_ptr<ui::GradientLayer> _gradientBackground;
    std::shared_ptr<ui::Label> _label;
    bool _canBePressed = false;
    bool _pressed = false;
    std::function<void()> _action;
};
