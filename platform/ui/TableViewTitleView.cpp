/*
 * Shows a section title in a label whose look is fixed at construction by the table style and, in
 * the grouped style, by whether it is a header or a footer.
 */
#include "platform/ui/TableViewTitleView.h"

#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

TableViewTitleView::TableViewTitleView(const std::string& title, TableViewStyle style, bool header)
    : _label(std::make_shared<Label>())
    , _style(style)
{
    _label->setText(title);
    _label->setBackgroundColor(gfx::Color::clear());
    if (style == TableViewStyle::Plain) {
        setBackgroundColor(gfx::Color(0.55, 0.6, 0.65, 0.9));
        _label->setFont(gfx::Font::boldSystemFont(18));
        _label->setTextColor(gfx::Color::white());
        _label->setShadowColor(gfx::Color::grey(0, 0.44));
        _label->setShadowOffset({0, 1});
    } else {
        setBackgroundColor(std::nullopt);
        _label->setFont(header ? gfx::Font::boldSystemFont(17) : gfx::Font::systemFont(15));
        _label->setTextColor(gfx::Color(0.3, 0.34, 0.42));
        _label->setShadowColor(gfx::Color::white());
        _label->setShadowOffset({0, 1});
        if (!header)
            _label->setTextAlignment(gfx::TextAlignment::Center);
    }
    _label->setNumberOfLines(_style == TableViewStyle::Plain ? 1 : 0);
}

void TableViewTitleView::layoutSubviews()
{
    // The label joins on the first layout, since a view under construction is not yet a shared
    // object and cannot take subviews.
    if (!_label->superview())
        addSubview(_label);
    gfx::Rect box = bounds();
    double inset = _style == TableViewStyle::Plain ? 12 : 19;
    // At a width of 320 the label gets 296 in the plain style and 282 in the grouped one.
    _label->setFrame(gfx::Rect(inset, 0, std::max(0.0, box.width() - 2 * inset), box.height()));
}

} // namespace ui
