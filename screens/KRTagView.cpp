/*
 * Draws a label on a picture and works out the text for a day's key. The title function is static
 * and touches no view: it parses the key, counts calendar days back from the given moment and
 * picks a word or a formatted date. Layout derives the tag's size from the picture, so the view's
 * own width only sets where the tag ends.
 */
#include "screens/KRTagView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Image.h"
#include "store/DayKeyFormatter.h"

#include <algorithm>

KRTagView::KRTagView(const gfx::Rect& frame)
    : ui::View(frame)
    , _tagBackgroundView(std::make_shared<ui::ImageView>(gfx::Image::imageNamed("KestravaGrayTag.png")))
    , _titleLabel(std::make_shared<ui::Label>())
{
    _tagBackgroundView->addSubview(_titleLabel);
    _titleLabel->setBackgroundColor(gfx::Color::clear());
    _titleLabel->setTextColor(gfx::Color::black());
    _titleLabel->setShadowColor(gfx::Color::grey(2.0 / 3.0));
    _titleLabel->setShadowOffset({-1, 1.5});
    _titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    _titleLabel->setFont(gfx::Font("HelveticaNeue", 14));
}

std::shared_ptr<KRTagView> KRTagView::initWithFrame(const gfx::Rect& frame)
{
    auto tag = std::make_shared<KRTagView>(frame);
    // A tag made through the constructor alone lacks this step and shows neither picture nor
    // title, since the label sits inside the picture.
    tag->addSubview(tag->_tagBackgroundView);
    return tag;
}

std::string KRTagView::titleForSectionKey(std::string_view key, foundation::Date now)
{
    auto day = DayKeyFormatter().dateForKey(key);
    if (!day)
        return {};
    const auto& bundle = foundation::Bundle::main();
    // Only 0 and 1 have words of their own; a day after `now` falls through to the date format,
    // like older days.
    int daysAgo = foundation::Calendar::current().daysBetween(*day, now);
    if (daysAgo == 0)
        return bundle.localizedString("Today");
    if (daysAgo == 1)
        return bundle.localizedString("Yesterday");
    foundation::DateFormatter formatter;
    formatter.setDateStyle(foundation::DateFormatter::Style::Medium);
    return formatter.stringFromDate(*day);
}

void KRTagView::layoutSubviews()
{
    auto image = _tagBackgroundView->image();
    gfx::Size imageSize = image ? image->size() : gfx::Size(0, 0);
    // A 100 by 50 picture gives a tag 70 wide and 40 high. The floor of 0 covers a missing
    // picture, where 0 - 10 would be negative.
    double width = std::max(0.0, 0.8 * imageSize.width - 10);
    double height = 0.8 * imageSize.height;
    _tagBackgroundView->setFrame({bounds().width() - width, 16, width, height});
    _titleLabel->setFrame({8, 9.6, width, 16});
}
