/*
 * Styles the card's parts once in the constructor and places them in setupCell from the bounds,
 * the article and whether the card is the last. Besides outside calls, setupCell runs when the
 * last-card state changes, or when the width changes on a card that has an article. The wheel
 * starts with a download and is stopped by either outcome, a loaded picture or a failure.
 */
#include "screens/KRExtendedArticleTableCell.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Transaction.h"
#include "store/Article.h"

namespace {

const gfx::Color stripColor = gfx::Color::grey(0.95);

void styleDivisionShadow(ui::GradientLayer& layer, gfx::Point start, gfx::Point end)
{
    // Half-opaque black fades to nothing from the start point to the end point, so the start
    // belongs on the side that touches the card.
    layer.setColors({gfx::Color::grey(0, 0.5), gfx::Color::grey(0, 0.3), gfx::Color::grey(0, 0.1), gfx::Color::clear()});
    layer.setAnchorPoint({0, 0});
    layer.setStartPoint(start);
    layer.setEndPoint(end);
}

} // namespace

std::shared_ptr<KRExtendedArticleTableCell> KRExtendedArticleTableCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<KRExtendedArticleTableCell>(reuseIdentifier);
    cell->finishConstruction(!foundation::DeviceProfile::current().isPad());
    return cell;
}

KRExtendedArticleTableCell::KRExtendedArticleTableCell(const std::string& reuseIdentifier)
    : KRArticleCell(reuseIdentifier, std::make_shared<ui::View>())
    , _wheel(std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Between the cards the list's background shows, under the division shadows.
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    _cellContentView->setFrame(bounds());
    _cellContentView->setBackgroundColor(stripColor);
    contentView()->addSubview(_cellContentView);

    auto stripLayer = _cellContentView->layer();
    // The top shadow is darkest at its lower edge and the bottom shadow at its upper edge, both
    // next to the card. They lie outside the strip's bounds, so the strip must not clip its
    // contents or they vanish.
    styleDivisionShadow(*_topDivisionCellGradientLayer, {0.5, 1}, {0.5, 0});
    styleDivisionShadow(*_bottomDivisionCellGradientLayer, {0.5, 0}, {0.5, 1});
    stripLayer->addSublayer(_topDivisionCellGradientLayer);
    stripLayer->addSublayer(_bottomDivisionCellGradientLayer);

    _titleBackgroundGradient->setColors({gfx::Color::grey(0, 0), gfx::Color::grey(0, 0.6)});
    _titleBackgroundGradient->setStartPoint({0.5, 0});
    _titleBackgroundGradient->setEndPoint({0.5, 1});
    _titleBackgroundGradient->setAnchorPoint({0, 0});
    _titleBackgroundView->setBackgroundColor(gfx::Color::clear());

    _postImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    _postImageView->setClipsToBounds(true);
    _postTitleLabel->setFont(gfx::Font("HelveticaNeue-Bold", 15));
    _postTitleLabel->setTextAlignment(gfx::TextAlignment::Left);
    _postTitleLabel->setNumberOfLines(2);
    _postTitleLabel->setBackgroundColor(gfx::Color::clear());
    _postTitleLabel->setTextColor(gfx::Color::white());
    _postTitleLabel->setShadowColor(gfx::Color::grey(2.0 / 3.0));
    _postTitleLabel->setShadowOffset({0, -1});
    _wheel->setHidesWhenStopped(true);
    _dateLabel->setFont(gfx::Font("Arial-BoldMT", 10));
    _dateLabel->setTextColor(gfx::Color::grey(0.5));
    _dateLabel->setBackgroundColor(gfx::Color::clear());
    _commentCountLabel->setFont(gfx::Font("Helvetica-Bold", 12));
    _commentCountLabel->setTextColor(gfx::Color::white());
    _commentCountLabel->setBackgroundColor(gfx::Color::grey(0, 0.5));
    _commentCountLabel->setTextAlignment(gfx::TextAlignment::Left);
    _commentCountLabel->layer()->setCornerRadius(4);
    _commentCountLabel->layer()->setBorderColor(gfx::Color::grey(0.8));
    _commentCountLabel->layer()->setBorderWidth(0.5);
    _commentIcon->setImage(gfx::Image::imageNamed("comments_white.png"));
    _commentIcon->setAlpha(0.7);
    _favouriteImageView->setImage(gfx::Image::imageNamed("KestravaArticleAngleStar.png"));

    _cellContentView->addSubview(_postImageView);
    // The order gives the stacking: the gradient goes in after the picture, which it darkens, and
    // before the clear view with the title, which stays bright above it.
    stripLayer->addSublayer(_titleBackgroundGradient);
    _cellContentView->addSubview(_titleBackgroundView);
    _titleBackgroundView->addSubview(_postTitleLabel);
    _cellContentView->addSubview(_dateLabel);
    _cellContentView->addSubview(_commentCountLabel);
    _cellContentView->addSubview(_wheel);
    _cellContentView->addSubview(_favouriteImageView);
    _cellContentView->addSubview(_multimediaImageView);
    _cellContentView->addSubview(_commentIcon);
}

void KRExtendedArticleTableCell::setIsLast(bool isLast)
{
    // Compared before the base class stores the new value; afterwards the two would be equal and
    // no layout would follow.
    bool changed = isLast != this->isLast();
    KRArticleCell::setIsLast(isLast);
    if (changed)
        setupCell();
}

void KRExtendedArticleTableCell::setFrame(const gfx::Rect& frame)
{
    // The old width has to be read before the base class changes the bounds. A card without an
    // article is not laid out here, and neither is one that is merely moved or made taller.
    double width = bounds().width();
    KRArticleCell::setFrame(frame);
    if (bounds().width() != width && article())
        setupCell();
}

void KRExtendedArticleTableCell::setupCell()
{
    auto cell = bounds();
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    auto strip = _cellContentView->frame();
    // The picture stays 220 high on every card, so the 250-point strip of the last card shows 30
    // points of its own background beneath it.
    _cellContentView->setFrame(gfx::Rect(strip.minX(), strip.minY(), cell.width(), isLast() ? lastStripHeight : pictureHeight));
    double stripWidth = _cellContentView->bounds().width();
    double stripHeight = _cellContentView->bounds().height();

    gfx::Rect picture(0, 0, cell.width(), pictureHeight);
    _postImageView->setFrame(picture);
    auto wheel = _wheel->bounds();
    // Centred, then shifted 5 points right and down: a wheel of 20 by 20 in a picture 320 wide
    // lands at (155, 105).
    _wheel->setFrame(gfx::Rect((picture.width() - wheel.width()) / 2 + 5, (picture.height() - wheel.height()) / 2 + 5,
        wheel.width(), wheel.height()));
    // The band covers the lowest 100 points of the picture, y 120 to 220. The gradient and the
    // title's view share this frame because both are placed in the strip.
    gfx::Rect band(0, picture.maxY() - 100, stripWidth, 100);
    _titleBackgroundView->setFrame(band);
    _titleBackgroundGradient->setFrame(band);
    // In the band's own coordinates: the title takes the lower 60 of its 100 points, where the
    // gradient is darker.
    _postTitleLabel->setFrame(gfx::Rect(5, 40, stripWidth - 10, 60));
    _favouriteImageView->setFrame(gfx::Rect(cell.width() - 50, 0, 50, 50));
    auto article = this->article();
    // The star picture was set once in the constructor, so only its visibility follows the
    // article.
    _favouriteImageView->setHidden(!article || !article->isFavourite());

    gfx::Rect icon(cell.width() - 30, band.minY() - 18, 17, 15);
    _commentIcon->setFrame(icon);
    // Measured with a fixed "100", so the badge has the same left edge for any count, and up to
    // three digits end before the icon.
    double badgeTextWidth = gfx::Text::sizeWithFont("100", _commentCountLabel->font()).width;
    double countX = icon.minX() - badgeTextWidth - 5;
    // The badge's background runs on behind the icon to 5 points from the strip's right edge. In a
    // card 320 wide the icon spans x 290 to 307 and the badge ends at 315; the icon was added
    // later and so lies on top.
    _commentCountLabel->setFrame(gfx::Rect(countX, icon.minY() - 4, stripWidth - countX - 5, 20));
    bool noComments = !article || article->commentCountUnsignedInteger() == 0;
    _commentIcon->setHidden(noComments);
    _commentCountLabel->setHidden(noComments);
    setupVideoBadge();
    // With the icon at y 102 this gives y 68 to 83, clear of the comment badge, which starts at y
    // 98.
    _multimediaImageView->setFrame(gfx::Rect(cell.width() - 20, icon.minY() - 34, 15, 15));

    // One timed transaction, so a change of the strip's height moves the bottom shadow
    // smoothly.
    ui::Transaction::begin();
    // Applies to the layer frames set before the commit; the views above were placed outside this
    // transaction. When a card becomes the last one, the bottom shadow moves from y 220 to y 250.
    ui::Transaction::setAnimationDuration(menuAnimationDuration);
    ui::Transaction::setAnimationTimingFunction(ui::TimingFunction::easeInEaseOut());
    _topDivisionCellGradientLayer->setFrame(gfx::Rect(0, -15, cell.width(), 15));
    _bottomDivisionCellGradientLayer->setFrame(gfx::Rect(0, stripHeight, stripWidth, 15));
    ui::Transaction::commit();

    setupOptionButtonsView();
}

void KRExtendedArticleTableCell::setupSelection(bool pressed)
{
    _cellContentView->setBackgroundColor(pressed ? gfx::Color::grey(0.8) : stripColor);
}

void KRExtendedArticleTableCell::imageLoaded(const std::shared_ptr<gfx::Image>& image, bool fromCache)
{
    // Stopped for a cached picture too, since the wheel may still be turning for an earlier
    // download. Stopping also hides it, as set in the constructor.
    _wheel->stopAnimating();
    if (fromCache)
        _postImageView->setImage(image);
    else
        animatePostImageViewWithImage(image);
}

void KRExtendedArticleTableCell::imageFailed()
{
    _wheel->stopAnimating();
    // The placeholder takes the place of whatever the view held, so a reused card does not keep an
    // earlier picture after a failure.
    _postImageView->setImage(gfx::Image::imageNamed("SVPlaceholder.png"));
}
