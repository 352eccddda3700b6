/*
 * Builds a button from its own label and arrow over stretchable background pictures. Both ways of
 * making it end in initializeView, which creates the subviews once; setupViews then places and
 * styles them, and runs again on each layout and title change. The active flag picks the
 * normal-state background and the title's opacity.
 */
#include "kit/KRSelectView.h"

#include "core/KestravaManager.h"
#include "kit/KRBarTheme.h"

namespace {

constexpr const char* normalBackground = "SVCategoriesButton.png";
constexpr const char* pushedBackground = "SVCategoriesButton_pushed.png";

// The backgrounds keep their rounded ends and stretch in between.
std::shared_ptr<gfx::Image> background(const char* name)
{
    // The insets keep 8 points at top and bottom and 10 at each side unstretched; a missing
    // picture gives no background.
    auto image = gfx::Image::imageNamed(name);
    return image ? image->resizableImage({8, 10, 8, 10}) : nullptr;
}

} // namespace

std::shared_ptr<KRSelectView> KRSelectView::initWithFrame(const gfx::Rect& frame)
{
    auto view = std::make_shared<KRSelectView>(frame);
    view->initializeView();
    return view;
}

void KRSelectView::awakeFromNib()
{
    ui::Button::awakeFromNib();
    initializeView();
}

void KRSelectView::initializeView()
{
    // The label doubles as the mark that set-up is done, so a second call adds no second set of
    // subviews.
    if (_titleLabel)
        return;
    _arrowView = std::make_shared<ui::ImageView>(gfx::Image::imageNamed("KestravaDropdownArrow.png"));
    _titleLabel = std::make_shared<ui::Label>(gfx::Rect());

    setBackgroundColor(gfx::Color::clear());
    auto pushed = background(pushedBackground);
    setBackgroundImage(pushed, ui::ControlStateHighlighted);
    setBackgroundImage(pushed, ui::ControlStateSelected);

    addSubview(_arrowView);
    addSubview(_titleLabel);

    _titleLabel->setBackgroundColor(gfx::Color::clear());
    _titleLabel->setFont(gfx::Font("Helvetica-Bold", 15));
    _titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    _titleLabel->setShadowColor(gfx::Color::grey(0.2, 0.5));
    _titleLabel->setShadowOffset({0, -1});
    _titleLabel->setAdjustsFontSizeToFitWidth(true);

    // The normal-state background is set only through setActive, so this call is what gives a new
    // button its picture.
    setActive(false);
    setupViews();
}

void KRSelectView::setTitle(const std::string& title)
{
    if (!_titleLabel)
        return;
    _titleLabel->setText(title);
    setupViews();
    setNeedsDisplay();
}

void KRSelectView::setOrigin(gfx::Point origin)
{
    setFrame({origin, frame().size});
}

void KRSelectView::setActive(bool active)
{
    // Compared before _active is overwritten, since the result depends on the earlier state.
    bool turnsActive = active && !_active;
    setBackgroundImage(background(turnsActive ? pushedBackground : normalBackground), ui::ControlStateNormal);
    _active = active;
}

void KRSelectView::layoutSubviews()
{
    ui::Button::layoutSubviews();
    setupViews();
}

void KRSelectView::setupViews()
{
    if (!_titleLabel)
        return;
    gfx::Size size = bounds().size;
    // In a 200 by 35 view the title spans x 15 to 185, and the arrow sits at x 180, y 15.5,
    // halfway down.
    _titleLabel->setFrame({15, 0, size.width - 30, size.height});
    _arrowView->setFrame({size.width - 20, (size.height - 4) / 2, 8, 4});
    _titleLabel->setAlpha(_active ? 0.7 : 1.0);
    // Read again at each layout, so a changed theme colour shows without rebuilding the view.
    _titleLabel->setTextColor(KRBarTheme::titleColor());
    if (!KestravaManager::UINavBarFontHasShadow())
        _titleLabel->setShadowColor(std::nullopt);
}
