/*
 * Shows a welcome picture over a host controller's view and remembers its dismissal. A caller
 * makes the shared overlay with defaultScreen, gives it a host with setViewController, then calls
 * showType, which checks the kind's flag, attaches the overlay and starts the fade through
 * showView. A tap leads through tapped to hide, which writes the flag and empties the shared slot
 * after the fade. The picture and the frame are chosen in layoutSubviews, from the kind and the
 * host of that moment.
 */
#include "kit/SVWelcomeScreen.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <optional>
#include <string>

namespace {

std::shared_ptr<SVWelcomeScreen>& sharedScreen()
{
    static std::shared_ptr<SVWelcomeScreen> screen;
    return screen;
}

// Kinds without a name here give nothing, so showType does not hold them back and hide writes
// nothing for them.
std::optional<std::string> flagOf(SVWelcomeScreenType type)
{
    switch (type) {
    case SVWelcomeScreenTypeMain:
        return "SVMainWelcomeScreen";
    case SVWelcomeScreenTypeArticle:
        return "SVArticleWelcomeScreen";
    }
    return std::nullopt;
}

bool isPortrait(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait
        || orientation == foundation::InterfaceOrientation::PortraitUpsideDown;
}

// The picture's file name for the kind, the device and the host's orientation.
std::optional<std::string> pictureName(SVWelcomeScreenType type, const ui::ViewController* host)
{
    std::string kind;
    if (type == SVWelcomeScreenTypeMain)
        kind = "Main";
    else if (type == SVWelcomeScreenTypeArticle)
        kind = "Article";
    else
        return std::nullopt;
    if (!foundation::DeviceProfile::current().isPad())
        return "SV" + kind + "WelcomeScreen_iPhone.png";
    // No host counts as landscape. For the main kind an upright pad gives
    // SVMainWelcomeScreen_iPad.png, one on its side SVMainWelcomeLandscapeScreen_iPad.png.
    bool portrait = host && isPortrait(host->interfaceOrientation());
    return "SV" + kind + (portrait ? "WelcomeScreen_iPad.png" : "WelcomeLandscapeScreen_iPad.png");
}

} // namespace

SVWelcomeScreen::SVWelcomeScreen(const gfx::Rect& frame)
    : View(frame)
{
}

std::shared_ptr<SVWelcomeScreen> SVWelcomeScreen::defaultScreen()
{
    auto& screen = sharedScreen();
    if (!screen)
        screen = initWithFrame({});
    return screen;
}

void SVWelcomeScreen::resetDefaultScreenForTesting()
{
    sharedScreen().reset();
}

void SVWelcomeScreen::showType(SVWelcomeScreenType type)
{
    if (auto flag = flagOf(type); flag && foundation::UserDefaults::standard().boolForKey(*flag))
        return;
    auto screen = sharedScreen();
    if (!screen)
        return;
    // Taking the overlay out first lets addSubview put it above views the host gained since.
    screen->removeFromSuperview();
    if (auto host = screen->viewController())
        host->view()->addSubview(screen);
    screen->setType(type);
    screen->showView();
}

std::shared_ptr<SVWelcomeScreen> SVWelcomeScreen::initWithFrame(const gfx::Rect& frame)
{
    // The private constructor is out of make_shared's reach; hide needs the shared_ptr made here
    // for shared_from_this.
    std::shared_ptr<SVWelcomeScreen> screen(new SVWelcomeScreen(frame));
    screen->setBackgroundColor(gfx::Color::grey(0, 0.6));
    screen->_imageView = std::make_shared<ui::ImageView>(gfx::Rect());
    screen->_imageView->setContentMode(ui::ContentMode::Center);
    screen->_imageView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    screen->addSubview(screen->_imageView);
    return screen;
}

std::shared_ptr<SVWelcomeScreen> SVWelcomeScreen::initWithType(SVWelcomeScreenType type)
{
    auto screen = initWithFrame({});
    screen->_type = type;
    return screen;
}

void SVWelcomeScreen::setType(SVWelcomeScreenType type)
{
    _type = type;
    setNeedsDisplay();
}

void SVWelcomeScreen::showView()
{
    auto screen = sharedScreen();
    if (!screen)
        return;
    screen->setAlpha(0);
    auto recognizer = ui::TapGestureRecognizer::make();
    recognizer->addTarget(screen, &SVWelcomeScreen::tapped);
    screen->addGestureRecognizer(recognizer);
    ui::View::animateWithDuration(fadeDuration, [&] { screen->setAlpha(1); });
}

void SVWelcomeScreen::tapped(ui::GestureRecognizer&)
{
    hide();
}

void SVWelcomeScreen::hide()
{
    if (_hiding)
        return;
    _hiding = true;
    // The flag is written as the fade starts, so the dismissal counts even if the fade is cut
    // short.
    if (auto flag = flagOf(_type))
        foundation::UserDefaults::standard().setBool(true, *flag);
    auto self = std::static_pointer_cast<SVWelcomeScreen>(shared_from_this());
    // The fade holds the overlay: dropping the shared reference must not free it while it
    // still fades. A show that replaces the fade ends it here, so the overlay still goes.
    ui::View::animateWithDuration(
        fadeDuration, [&] { setAlpha(0); },
        [self](bool) {
            self->removeFromSuperview();
            // An instance from initWithType may fade while another is shared; the check keeps it
            // from emptying that one's slot.
            if (sharedScreen() == self)
                sharedScreen().reset();
            self->_hiding = false;
        });
}

void SVWelcomeScreen::layoutSubviews()
{
    ui::View::layoutSubviews();
    auto host = viewController();
    // Without a host or its loaded view the overlay shrinks to a zero rect and covers nothing.
    gfx::Rect hostBounds = host && host->isViewLoaded() ? host->view()->bounds() : gfx::Rect();
    if (auto name = pictureName(_type, host.get()))
        _imageView->setImage(gfx::Image::imageNamed(foundation::Bundle::main().localizedString(*name)));
    // The overlay lies inside the host's view, so it takes the view's own coordinates.
    setFrame(hostBounds);
    // The bounds are read after setFrame, so the picture takes the new size.
    _imageView->setFrame(bounds());
}
