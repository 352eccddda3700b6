/*
 * Slides a no-connection strip in and out as a host's reachability changes. Answers from the
 * monitor's blocks and from reachabilityDidChange meet in report, which stores them at once and
 * moves the view work to the main thread. There hostBecameReachable and hostBecameUnreachable lead
 * to hideBar and showBar, which animate between the places given by enteringY, restingY and
 * leavingY. The slide number, _slidingOut and _showAfterSlidingOut settle what happens when a
 * report arrives in mid-slide.
 */
#include "kit/ZNNoInternetBar.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Settings.h"

namespace {

constexpr double slideDuration = 0.4;
constexpr int defaultPort = 80;

const gfx::Color systemRed(1, 0, 0);
const gfx::Color lightGrey = gfx::Color::grey(2.0 / 3.0);

} // namespace

std::shared_ptr<ZNNoInternetBar> ZNNoInternetBar::initWithHostname(
    std::optional<std::string> hostname, const std::shared_ptr<ui::View>& destinationView)
{
    std::shared_ptr<ZNNoInternetBar> bar(new ZNNoInternetBar(std::move(hostname), destinationView));
    bar->addSubview(bar->_backgroundImageView);
    bar->addSubview(bar->_textLabel);
    bar->addSubview(bar->_warningImageView);
    // The picture is wider than the bar and cropped at its sides: on the pad's panel it
    // would lie over the panel beside it.
    bar->setClipsToBounds(true);
    bar->setHidden(true);
    return bar;
}

std::shared_ptr<ZNNoInternetBar> ZNNoInternetBar::barWithHostname(
    std::optional<std::string> hostname, const std::shared_ptr<ui::View>& destinationView)
{
    auto bar = initWithHostname(std::move(hostname), destinationView);
    // Monitoring starts after construction, because its blocks need weakSelf, and shared_from_this
    // works once a shared_ptr owns the bar.
    bar->startMonitoring();
    return bar;
}

ZNNoInternetBar::ZNNoInternetBar(std::optional<std::string> hostname, const std::shared_ptr<ui::View>& destinationView)
    : View(gfx::Rect())
    , _destinationView(destinationView)
    , _backgroundImageView(std::make_shared<ui::ImageView>())
    , _warningImageView(std::make_shared<ui::ImageView>())
    , _textLabel(std::make_shared<ui::Label>())
{
    if (hostname) {
        _hostname = std::move(*hostname);
        _port = defaultPort;
    } else {
        const net::Settings settings = net::Settings::current();
        _hostname = settings.reachabilityHost;
        _port = settings.reachabilityPort;
    }
    _textLabel->setText(foundation::Bundle::main().localizedString("No Internet Connection"));
    _warningImageView->setImage(gfx::Image::imageNamed("zn_warning.png"));
    _backgroundImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    _warningImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
}

ZNNoInternetBar::~ZNNoInternetBar()
{
    stopMonitoring();
}

std::weak_ptr<ZNNoInternetBar> ZNNoInternetBar::weakSelf()
{
    return std::static_pointer_cast<ZNNoInternetBar>(shared_from_this());
}

void ZNNoInternetBar::startMonitoring()
{
    stopMonitoring();
    _reach = net::Reachability::reachabilityWithHostname(_hostname, _port);
    // Each block holds its own share of the flag, so a report can still write it after the bar has
    // gone. Both blocks are set before the notifier starts, so that the first report finds them.
    _reach->setReachableBlock([bar = weakSelf(), flag = _reachable](net::Reachability&) { report(bar, *flag, true); });
    _reach->setUnreachableBlock([bar = weakSelf(), flag = _reachable](net::Reachability&) { report(bar, *flag, false); });
    _reach->startNotifier();
}

void ZNNoInternetBar::stopMonitoring()
{
    if (!_reach)
        return;
    _reach->stopNotifier();
    _reach.reset();
}

void ZNNoInternetBar::reachabilityDidChange(bool reachable)
{
    report(weakSelf(), *_reachable, reachable);
}

void ZNNoInternetBar::report(const std::weak_ptr<ZNNoInternetBar>& bar, std::atomic<bool>& reachableFlag, bool reachable)
{
    reachableFlag = reachable;
    // The bar is locked inside the delivery, not before: a strong reference on the monitor's
    // thread could be the last one and destroy the view there.
    auto deliver = [bar, reachable] {
        auto self = bar.lock();
        if (!self)
            return;
        if (reachable)
            self->hostBecameReachable();
        else
            self->hostBecameUnreachable();
    };
    if (foundation::isMainThread())
        deliver();
    else
        foundation::DispatchQueue::main().async(std::move(deliver));
}

void ZNNoInternetBar::hostBecameReachable()
{
    // Cancels a show that waits for the slide-out. Unreachable, then reachable during one slide
    // would otherwise bring the bar back, as hideBar returns early then.
    _showAfterSlidingOut = false;
    hideBar();
}

void ZNNoInternetBar::hostBecameUnreachable()
{
    // A bar on its way out would otherwise end hidden while the host stays unreachable,
    // and the monitor reports nothing more until the host comes back.
    if (_slidingOut) {
        _showAfterSlidingOut = true;
        return;
    }
    showBar();
}

double ZNNoInternetBar::barWidth() const
{
    auto destination = _destinationView.lock();
    return destination ? destination->frame().size.width : 0;
}

std::shared_ptr<gfx::Image> ZNNoInternetBar::barBackgroundImage() const
{
    return gfx::Image::imageNamed("zn_bar_red_background.png");
}

void ZNNoInternetBar::setupUI()
{
    const gfx::Size size = bounds().size;
    setAlpha(0.8);
    setBackgroundColor(systemRed);

    _backgroundImageView->setImage(barBackgroundImage());
    _backgroundImageView->setFrame(bounds());

    _textLabel->setBackgroundColor(gfx::Color::clear());
    _textLabel->setTextColor(gfx::Color::white());
    _textLabel->setFont(gfx::Font("Helvetica-Bold", 18));
    _textLabel->setShadowColor(lightGrey);
    _textLabel->setShadowOffset({0, -1});
    _textLabel->setFrame(gfx::Rect(64, 0, size.width - 64, size.height));

    // At height 40 the icon sits at y 10.5 and spans x 32 to 56, 8 points short of the label.
    _warningImageView->setFrame(gfx::Rect(32, (size.height - 19) / 2, 24, 19));
}

double ZNNoInternetBar::enteringY() const
{
    if (_position != positionTop) {
        auto destination = _destinationView.lock();
        return destination ? destination->bounds().size.height : 0;
    }
    return -barHeight();
}

double ZNNoInternetBar::restingY() const
{
    // In a destination 480 high the bar enters at 480, rests at 440 and leaves to 480.
    if (_position != positionTop)
        return enteringY() - barHeight();
    // With a front view from y 20 to 64, the bar enters at -40, rests at 64 and leaves to 24,
    // behind the front view.
    return _frontView ? _frontView->frame().maxY() : 0;
}

double ZNNoInternetBar::leavingY() const
{
    if (_position != positionTop)
        return enteringY();
    return restingY() - barHeight();
}

void ZNNoInternetBar::showBar()
{
    if (!isHidden())
        return;
    auto self = shared_from_this();
    // Taken out first, so the bar gets its place anew, below the present front view.
    removeFromSuperview();
    if (auto destination = _destinationView.lock()) {
        if (_frontView)
            destination->insertSubviewBelowSubview(self, _frontView);
        else
            destination->addSubview(self);
    }

    ++_slide;
    _slidingOut = false;
    _showAfterSlidingOut = false;
    const double width = barWidth();
    const double height = barHeight();
    setFrame(gfx::Rect(0, enteringY(), width, height));
    // setupUI lays the parts out from the bounds, so the frame must be set first.
    setupUI();
    setHidden(false);
    const gfx::Rect resting(0, restingY(), width, height);
    View::animateWithDuration(slideDuration, [&] { setFrame(resting); });
}

void ZNNoInternetBar::hideBar()
{
    if (isHidden() || _slidingOut)
        return;
    const uint64_t slide = ++_slide;
    // Set before the animation, so a completion that runs at once can still clear it.
    _slidingOut = true;
    const gfx::Rect leaving(0, leavingY(), barWidth(), barHeight());
    View::animateWithDuration(slideDuration, [&] { setFrame(leaving); }, [bar = weakSelf(), slide](bool) {
        if (auto self = bar.lock())
            self->slideOutEnded(slide);
    });
}

void ZNNoInternetBar::slideOutEnded(uint64_t slide)
{
    // A slide-out numbered 2 ends without effect once _slide is 3.
    if (slide != _slide)
        return;
    _slidingOut = false;
    // Hiding comes before showBar, which ignores a bar that is not hidden.
    setHidden(true);
    if (_showAfterSlidingOut) {
        _showAfterSlidingOut = false;
        showBar();
    }
}
