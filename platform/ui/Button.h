/*
 * Declares a push button that holds its title, colours and images per control state and chooses
 * among them by the flags Control::state() gives at the moment of asking. The getters for the
 * current values cache nothing: they look up again on each call, so a press or a selection handled
 * in Control changes their answer without the button being told. Control's state setters ask for
 * the layout and redraw that make such a change visible, and drawRect and sizeThatFits are the
 * button's own part in that.
 */
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ButtonType { Custom = 0, RoundedRect = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

// A push button: a title and an image over a background image, each chosen by the control
// state, with the normal state's value for every state that has none of its own.
class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    Button() = default;
    explicit Button(const gfx::Rect& frame) : Control(frame) {}

    ButtonType buttonType() const { return _type; }

    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    // The state is read at the call, so the result can differ before and after a press. Having no
    // title gives an empty string here; titleForState() keeps that case apart from a title that is
    // set but empty.
    std::string currentTitle() const { return titleForState(this->state()).value_or(""); }
    void setTitleColor(std::optional<gfx::Color> color, unsigned state);
    // Returns a plain colour, not an optional as the shadow's getter does, so the caller has a
    // colour to draw with whether or not one was set.
    gfx::Color titleColorForState(unsigned state) const;
    gfx::Color currentTitleColor() const { return titleColorForState(this->state()); }
    void setTitleShadowColor(std::optional<gfx::Color> color, unsigned state);
    std::optional<gfx::Color> titleShadowColorForState(unsigned state) const;
    gfx::Size titleShadowOffset() const { return _titleShadowOffset; }
    void setTitleShadowOffset(gfx::Size offset);
    // The reference points into the button, so copy the font to keep it longer than the button
    // lives.
    const gfx::Font& titleFont() const { return _font; }
    void setTitleFont(gfx::Font font);

    void setImage(std::shared_ptr<gfx::Image> image, unsigned state);
    std::shared_ptr<gfx::Image> imageForState(unsigned state) const;
    std::shared_ptr<gfx::Image> currentImage() const { return imageForState(state()); }
    void setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state);
    std::shared_ptr<gfx::Image> backgroundImageForState(unsigned state) const;
    std::shared_ptr<gfx::Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    const gfx::EdgeInsets& contentEdgeInsets() const { return _contentEdgeInsets; }
    void setContentEdgeInsets(gfx::EdgeInsets insets);
    const gfx::EdgeInsets& titleEdgeInsets() const { return _titleEdgeInsets; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets);
    const gfx::EdgeInsets& imageEdgeInsets() const { return _imageEdgeInsets; }
    void setImageEdgeInsets(gfx::EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return _adjustsImageWhenHighlighted; }
    // This setter and the one for the touch glow below just store their flag; neither asks for a
    // layout or a redraw, as Control's state setters do.
    void setAdjustsImageWhenHighlighted(bool adjusts) { _adjustsImageWhenHighlighted = adjusts; }
    bool showsTouchWhenHighlighted() const { return _showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows) { _showsTouchWhenHighlighted = shows; }

    // Where the title and the image go inside the bounds, side by side (image first),
    // placed by the content alignment and the insets.
    gfx::Rect titleRect() const;
    gfx::Rect imageRect() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    // A template over the value type, so one rule can serve strings, colours and image pointers.
    // The optional keeps "no entry" apart from a stored value that is itself empty, such as a null
    // image.
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void changed();
    gfx::Size titleSize() const;
    gfx::Size imageSize() const;
    // The title and image block, placed in the content rectangle.
    void layoutContent(gfx::Rect& title, gfx::Rect& image) const;

    // There is no public setter, and the constructors leave it alone, so a directly constructed
    // button starts as Custom.
    ButtonType _type = ButtonType::Custom;
    // Keys are whole state values, not single flags. Highlighted and selected together is 1 | 4 =
    // 5, a key apart from 1 and 4; with nothing stored at 5, the value at 0 (normal) is used, not
    // the highlighted one.
    std::map<unsigned, std::string> _titles;
    std::map<unsigned, gfx::Color> _titleColors;
    std::map<unsigned, gfx::Color> _titleShadowColors;
    // An image lives at least as long as its entry here, and several states or buttons can share
    // one.
    std::map<unsigned, std::shared_ptr<gfx::Image>> _images;
    std::map<unsigned, std::shared_ptr<gfx::Image>> _backgroundImages;
    gfx::Size _titleShadowOffset;
    gfx::Font _font = gfx::Font::boldSystemFont(15);
    gfx::EdgeInsets _contentEdgeInsets;
    gfx::EdgeInsets _titleEdgeInsets;
    gfx::EdgeInsets _imageEdgeInsets;
    bool _adjustsImageWhenHighlighted = true;
    bool _showsTouchWhenHighlighted = false;
};

} // namespace ui
