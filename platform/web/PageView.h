#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace web {

class PageLayout;

// The drawn page inside the web view's scroll view: as large as the page at the web
// view's scale, it draws only the part that the scroll view shows, and a caret after the
// text of the field being edited.
class PageView : public ui::View {
public:
    // Two points wide at any scale, as phones draw it.
    static constexpr double caretWidth = 2;

    using ui::View::View;

    void setLayout(std::shared_ptr<PageLayout> layout, double scale);
    // The text field (by its index) whose caret shows; nothing hides it.
    void setCaretField(std::optional<size_t> field);
    // Where the caret is drawn (this view's coordinates), nothing when none shows.
    std::optional<gfx::Rect> caretRect() const;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<PageLayout> _layout;
    double _scale = 1;
    std::optional<size_t> _caretField;
};

} // namespace web
