#pragma once

#include "platform/graphics/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A red strip with a warning icon and the text "No Internet Connection" that slides into
// its destination view while a host cannot be reached and slides out again when it can.
// At position 0 it comes from the top and rests under the front view (the screen's
// toolbar), below it in the stacking order; at any other position it rises from the
// bottom edge of the destination. It watches the host through a reachability monitor,
// whose reports come on the monitor's own thread: the bar notes the answer there and does
// all its view work on the main thread. Everything else is main thread only.
//
// The destination view is a back reference (its owner outlives the bar); the bar owns its
// monitor and retains its front view. The monitor's callbacks hold the bar weakly, so a
// bar that goes stops its monitoring.
class ZNNoInternetBar : public ui::View {
public:
    static constexpr int positionTop = 0;

    // Hidden and not monitoring. Without a host name the probe host of the network
    // settings is watched. Without a destination the bar has no width and is shown nowhere.
    static std::shared_ptr<ZNNoInternetBar> initWithHostname(
        std::optional<std::string> hostname, const std::shared_ptr<ui::View>& destinationView);
    // The same, already monitoring.
    static std::shared_ptr<ZNNoInternetBar> barWithHostname(
        std::optional<std::string> hostname, const std::shared_ptr<ui::View>& destinationView);
    ~ZNNoInternetBar() override;

    // Starts a new monitor of the host (after stopping the one there is); the bar keeps
    // its state until the new monitor reports.
    void startMonitoring();
    // Lets the monitor go; the bar stays as it is.
    void stopMonitoring();

    const std::string& hostname() const { return _hostname; }
    // The monitor while monitoring, else nothing.
    const std::shared_ptr<net::Reachability>& reach() const { return _reach; }
    // The monitor's last report (false before the first).
    bool reachable() const { return _reachable->load(); }

    const std::shared_ptr<ui::View>& frontView() const { return _frontView; }
    void setFrontView(std::shared_ptr<ui::View> view) { _frontView = std::move(view); }
    int position() const { return _position; }
    void setPosition(int position) { _position = position; }

    double barHeight() const { return 40; }
    // The destination's width, 0 without one.
    double barWidth() const;
    std::shared_ptr<gfx::Image> barBackgroundImage() const;

    // The look, for the bar's current bounds.
    void setupUI();
    // Slides a hidden bar in.
    void showBar();
    // Slides a shown bar out (unless it is on its way), then hides it.
    void hideBar();

    // What the monitor's callbacks run with its answer; safe on any thread. The answer is
    // noted at once; showing (unreachable) or hiding (reachable) runs on the main thread,
    // directly when called there.
    void reachabilityDidChange(bool reachable);

private:
    ZNNoInternetBar(std::optional<std::string> hostname, const std::shared_ptr<ui::View>& destinationView);
    std::weak_ptr<ZNNoInternetBar> weakSelf();
    static void report(const std::weak_ptr<ZNNoInternetBar>& bar, std::atomic<bool>& reachableFlag, bool reachable);
    void hostBecameReachable();
    void hostBecameUnreachable();
    void slideOutEnded(uint64_t slide);

    // Where the bar is before it slides in, where it rests, and where it slides out to.
    double enteringY() const;
    double restingY() const;
    double leavingY() const;

    std::weak_ptr<ui::View> _destinationView;
    std::string _hostname;
    int _port;
    std::shared_ptr<net::Reachability> _reach;
    std::shared_ptr<ui::ImageView> _backgroundImageView;
    std::shared_ptr<ui::ImageView> _warningImageView;
    std::shared_ptr<ui::Label> _textLabel;
    int _position = positionTop;
    // Written by the monitor's callbacks on the monitor's thread, which never touch the
    // bar itself there.
    std::shared_ptr<std::atomic<bool>> _reachable = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ui::View> _frontView;

    // Each slide in or out gets a number, so that the end of a slide-out that another
    // slide has overtaken changes nothing.
    uint64_t _slide = 0;
    bool _slidingOut = false;
    // The host was reported unreachable while the bar slid out.
    bool _showAfterSlidingOut = false;
};
