/*
 * Builds the compact row's parts once in the constructor, then places them in setupCell from the
 * current bounds, the label texts and the article. Frame, bounds, favourite and image-loading
 * changes all end in setupCell, which returns early until make has set the constructed flag. A
 * press only swaps the gradient, and a loaded picture goes straight to the image view or through
 * an animation.
 */
#include "screens/KRArticleTableCell.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "store/Article.h"

#include <algorithm>

namespace {

gfx::Size singleLineSize(const ui::Label& label)
{
    // Measured without a width limit, so the text is not wrapped; the date and the comment count
    // use this.
    return gfx::Text::sizeWithFont(label.text(), label.font());
}

} // namespace

std::shared_ptr<KRArticleTableCell> KRArticleTableCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<KRArticleTableCell>(reuseIdentifier);
    cell->finishConstruction(!foundation::DeviceProfile::current().isPad());
    // Set last: any layout asked for during finishConstruction is skipped, so the first one comes
    // with a later size, favourite, layout or image-loading call.
    cell->_constructed = true;
    return cell;
}

KRArticleTableCell::KRArticleTableCell(const std::string& reuseIdentifier)
    : KRArticleCell(reuseIdentifier, std::make_shared<ui::ImageView>())
{
    _cellContentView->setFrame(bounds());
    _cellContentView->setUserInteractionEnabled(true);
    contentView()->addSubview(_cellContentView);

    setGradientResting(true);
    _backgroundGradient->setAnchorPoint({0, 0});
    // Added before the subviews below, so that the gradient lies behind the picture and the texts.
    _cellContentView->layer()->addSublayer(_backgroundGradient);

    _postImageView->setBackgroundColor(gfx::Color::grey(0, 0.8));
    _postImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    _postImageView->setClipsToBounds(true);
    _postImageView->layer()->setShouldRasterize(true);
    _postImageView->layer()->setBorderWidth(1);
    _postImageView->layer()->setBorderColor(gfx::Color::grey(0.5));

    _postTitleLabel->setFont(gfx::Font("Helvetica-Bold", 15));
    _postTitleLabel->setTextAlignment(gfx::TextAlignment::Left);
    _postTitleLabel->setNumberOfLines(2);
    _postTitleLabel->setBackgroundColor(gfx::Color::clear());

    // The description label is made here only on a tablet, which is why adding it to the strip
    // below is guarded by a null check.
    if (foundation::DeviceProfile::current().isPad()) {
        _descriptionLabel = std::make_shared<ui::Label>();
        _descriptionLabel->setNumberOfLines(0);
        _descriptionLabel->setBackgroundColor(gfx::Color::clear());
        _descriptionLabel->setTextColor(gfx::Color::grey(0.5));
        _descriptionLabel->layer()->setShouldRasterize(true);
    }

    _dateLabel->setFont(gfx::Font("Helvetica-Bold", 12));
    _dateLabel->setTextColor(gfx::Color::grey(0.5));
    _dateLabel->setBackgroundColor(gfx::Color::clear());
    _commentCountLabel->setFont(gfx::Font("Helvetica", 11));
    _commentCountLabel->setTextColor(gfx::Color::grey(0.5));
    _commentCountLabel->setBackgroundColor(gfx::Color::clear());
    _commentIcon->setImage(gfx::Image::imageNamed("comments.png"));

    _cellContentView->addSubview(_postImageView);
    _cellContentView->addSubview(_postTitleLabel);
    if (_descriptionLabel)
        _cellContentView->addSubview(_descriptionLabel);
    _cellContentView->addSubview(_dateLabel);
    _cellContentView->addSubview(_commentCountLabel);
    _cellContentView->addSubview(_favouriteImageView);
    _cellContentView->addSubview(_multimediaImageView);
    _cellContentView->addSubview(_commentIcon);
}

void KRArticleTableCell::setGradientResting(bool resting)
{
    if (resting) {
        // The colours run from the start point to the end point: at rest from 0.9 at the bottom
        // edge (y 1) to white at the top, when pressed from 0.65 at the top to 0.8 at the bottom.
        _backgroundGradient->setColors(
            {gfx::Color::grey(0.9), gfx::Color::grey(0.92), gfx::Color::grey(0.95), gfx::Color::grey(1.0)});
        _backgroundGradient->setStartPoint({0.5, 1});
        _backgroundGradient->setEndPoint({0.5, 0});
    } else {
        _backgroundGradient->setColors({gfx::Color::grey(0.65), gfx::Color::grey(0.8)});
        _backgroundGradient->setStartPoint({0.5, 0});
        _backgroundGradient->setEndPoint({0.5, 1});
    }
}

void KRArticleTableCell::setFavourite(bool favourite)
{
    KRArticleCell::setFavourite(favourite);
    // The argument goes to the base class only; setupCell reads the star from the article, so the
    // article must already hold the new state when this is called.
    setupCell();
}

void KRArticleTableCell::setFrame(const gfx::Rect& frame)
{
    KRArticleCell::setFrame(frame);
    setupCell();
}

void KRArticleTableCell::setBounds(const gfx::Rect& bounds)
{
    // The base class goes first here and in the other overrides, because setupCell reads bounds()
    // and would otherwise lay out for the old size.
    KRArticleCell::setBounds(bounds);
    setupCell();
}

void KRArticleTableCell::layoutSubviews()
{
    KRArticleCell::layoutSubviews();
    setupCell();
}

void KRArticleTableCell::setupCell()
{
    // The platform sets the frame while the cell is being made, before its parts are.
    if (!_constructed)
        return;
    auto cell = bounds();
    auto strip = _cellContentView->frame();
    // The strip keeps its origin, so a layout does not undo a shift of it. Its height is the
    // constant and not the cell's, which leaves the area beneath free when the row grows.
    _cellContentView->setFrame(gfx::Rect(strip.minX(), strip.minY(), contentView()->bounds().width(), stripHeight));
    double stripWidth = _cellContentView->bounds().width();

    double imageHeight = stripHeight - 20;
    double imageX = foundation::DeviceProfile::current().isPad() ? 10 : 5;
    _postImageView->setFrame(gfx::Rect(imageX, 10, 1.5 * imageHeight, imageHeight));

    // The picture is 55 high and 82.5 wide, so on a phone the title starts at 5 + 82.5 + 8 = 95.5
    // and in a strip 320 wide may take up to 204.5. The lower limit of 0 covers a strip narrower
    // than that margin.
    double titleX = imageX + 1.5 * imageHeight + 8;
    auto titleSize = gfx::Text::sizeWithFont(
        _postTitleLabel->text(), _postTitleLabel->font(), gfx::Size(std::max(0.0, stripWidth - titleX - 20), 40));
    _postTitleLabel->setFrame(gfx::Rect(titleX, 10, titleSize.width, titleSize.height));
    auto dateSize = singleLineSize(*_dateLabel);
    // The date hangs from the measured title height: a title 18 high puts it at y 33, one 36 high
    // at y 51.
    _dateLabel->setFrame(gfx::Rect(titleX, 10 + titleSize.height + 5, dateSize.width, dateSize.height));

    if (!foundation::DeviceProfile::current().isPad())
        _favouriteImageView->setFrame(gfx::Rect(cell.width() - 30, 0, 30, 30));
    // The badges are placed from the right and bottom edges of the cell. In a cell of 320 by 75
    // the comment icon is at (300, 53) and the video badge at (300, 33), while the count ends 4
    // points left of the icon whatever its width.
    gfx::Rect icon(cell.width() - 20, cell.height() - 22, 15, 15);
    _commentIcon->setFrame(icon);
    auto countSize = singleLineSize(*_commentCountLabel);
    _commentCountLabel->setFrame(gfx::Rect(icon.minX() - countSize.width - 4, icon.minY(), countSize.width, countSize.height));
    _multimediaImageView->setFrame(gfx::Rect(cell.width() - 20, icon.minY() - 20, 15, 15));

    setAccessoryType(ui::TableViewCellAccessoryType::None);
    auto article = this->article();
    // Without a favourite the image is cleared, so a reused row does not keep the star of its
    // former article.
    _favouriteImageView->setImage(
        article && article->isFavourite() ? gfx::Image::imageNamed("KestravaArticleAngleStar.png") : nullptr);
    _commentIcon->setHidden(!article || article->commentCountUnsignedInteger() == 0);
    setupVideoBadge();
    setupTitleTextColor();
    setupOptionButtonsView();
    _backgroundGradient->setFrame(_cellContentView->frame());
}

void KRArticleTableCell::setupSelection(bool pressed)
{
    setGradientResting(!pressed);
    setupTitleTextColor();
}

void KRArticleTableCell::setupTitleTextColor()
{
    // The same grey whether or not the row is pressed, so the press shows in the gradient alone.
    _postTitleLabel->setTextColor(gfx::Color::grey(0.2));
}

void KRArticleTableCell::imageLoaded(const std::shared_ptr<gfx::Image>& image, bool fromCache)
{
    // A cached picture appears at once; any other one is brought in by the animation.
    if (fromCache)
        _postImageView->setImage(image);
    else
        animatePostImageViewWithImage(image);
}

// The separator, over the platform's drawing: under the strip while the row is closed.
void KRArticleTableCell::drawRect(gfx::Context& context, const gfx::Rect& rect)
{
    KRArticleCell::drawRect(context, rect);
    auto cell = bounds();
    context.setStrokeColor(gfx::Color(0.4, 0.4, 0.4, 1));
    context.setLineWidth(0.5);
    context.setLineCap(gfx::LineCap::Round);
    // Measured from the cell's bottom, so the line moves with the row: y 73 at a height of 75, y
    // 133 once the row has grown by 60.
    context.moveTo({0, cell.height() - 2});
    context.lineTo({cell.width(), cell.height() - 2});
    context.strokePath();
}
