#pragma once

#include "kit/SVWelcomeScreenType.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The first-run overlay: a dark veil with a full-size picture over the host controller's
// view, shown at most once per kind. A tap fades it out, and a flag in the user defaults
// keeps that kind from showing again. One shared instance, made on demand by
// defaultScreen and dropped when it has faded out after a tap.
//
// The host is held weakly: a host that has gone reads as none, so a later layout or
// show finds no host instead of a freed one. Main thread only.
class SVWelcomeScreen : public ui::View {
public:
    static constexpr double fadeDuration = 0.3;

    // The shared instance; made with a zero frame when there is none.
    static std::shared_ptr<SVWelcomeScreen> defaultScreen();
    // Puts the shared instance on top of its host's view and fades it in, unless the
    // kind's flag says the reader has dismissed it. Without a shared instance nothing
    // happens.
    static void showType(SVWelcomeScreenType type);

    static std::shared_ptr<SVWelcomeScreen> initWithFrame(const gfx::Rect& frame);
    // An instance of its own, not the shared one.
    static std::shared_ptr<SVWelcomeScreen> initWithType(SVWelcomeScreenType type);

    SVWelcomeScreenType type() const { return _type; }
    void setType(SVWelcomeScreenType type);
    std::shared_ptr<ui::ViewController> viewController() const { return _viewController.lock(); }
    void setViewController(const std::shared_ptr<ui::ViewController>& controller) { _viewController = controller; }

    // Fades the shared instance in from transparent and lets a tap on it hide it.
    void showView();
    void tapped(ui::GestureRecognizer& recognizer);
    // Writes the kind's flag and fades out; at the end the overlay leaves its superview
    // and, when it is the shared instance, stops being it. It stays alive until then. A
    // second hide while it fades does nothing.
    void hide();

    // Takes the host view's bounds and the picture of its kind for the device and the
    // host's orientation.
    void layoutSubviews() override;
    void setupView() { layoutSubviews(); }

    const std::shared_ptr<ui::ImageView>& imageView() const { return _imageView; }

    // Forgets the shared instance, so that each test starts without one.
    static void resetDefaultScreenForTesting();

private:
    explicit SVWelcomeScreen(const gfx::Rect& frame);

    std::shared_ptr<ui::ImageView> _imageView;
    SVWelcomeScreenType _type = SVWelcomeScreenTypeMain;
    std::weak_ptr<ui::ViewController> _viewController;
    bool _hiding = false;
};
