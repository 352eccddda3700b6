/*
 * Shows a full-size picture with a spinning wheel and a label on one row near the bottom. Picture
 * and row height are chosen as a pair from device and orientation, and each layout pass chooses
 * them again, so they change together after a rotation. The factory attaches the subviews; the
 * constructor only configures them.
 */
#include "screens/LoadingView.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Device.h"

namespace {

struct LaunchPicture {
    const char* image;
    double textRowY;
};

LaunchPicture launchPicture()
{
    // Phones return before the orientation is looked at, so they have one picture and one row
    // height.
    if (!foundation::DeviceProfile::current().isPad())
        return {"Default.png", 400};
    // The device as it is held: lying face up is neither portrait nor landscape, and counts
    // as portrait.
    if (ui::isLandscape(ui::Device::current().orientation()))
        return {"Default-Landscape-iPad.png", 690};
    return {"Default-iPad.png", 940};
}

} // namespace

LoadingView::LoadingView(const gfx::Rect& frame)
    : ui::View(frame)
    , _imageView(std::make_shared<ui::ImageView>())
    , _wheel(std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge))
    , _textField(std::make_shared<ui::Label>())
{
    _imageView->setContentMode(ui::ContentMode::Top);
    // Layout moves the wheel but keeps its width and height, so its size has to be settled here.
    _wheel->sizeToFit();
    _wheel->startAnimating();
    _textField->setTextAlignment(gfx::TextAlignment::Center);
    _textField->setTextColor(gfx::Color::white());
    _textField->setBackgroundColor(gfx::Color::clear());
    _textField->setFont(gfx::Font::systemFont(foundation::DeviceProfile::current().isPad() ? 30 : 20));
}

std::shared_ptr<LoadingView> LoadingView::initWithFrame(const gfx::Rect& frame)
{
    auto view = std::make_shared<LoadingView>(frame);
    // The picture goes in first so that the wheel and the text lie above it.
    view->addSubview(view->_imageView);
    view->addSubview(view->_wheel);
    view->addSubview(view->_textField);
    return view;
}

LoadingView::~LoadingView()
{
    _wheel->stopAnimating();
}

void LoadingView::layoutSubviews()
{
    auto picture = launchPicture();
    auto size = bounds().size;
    _imageView->setFrame({0, 0, size.width, size.height});
    _imageView->setImage(gfx::Image::imageNamed(picture.image));
    // On a view 768 wide the label runs from 20 to 768, and the wheel starts at the same 20 on the
    // same row.
    _textField->setFrame(gfx::Rect(20, picture.textRowY, size.width - 20, 40));
    auto wheel = _wheel->frame();
    _wheel->setFrame(gfx::Rect(20, picture.textRowY, wheel.width(), wheel.height()));
}
