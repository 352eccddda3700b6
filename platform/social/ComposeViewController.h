#pragma once

#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Label;
class NavigationBar;
class TextView;
class ImageView;
} // namespace ui

namespace social {

enum class ComposeViewControllerResult { Cancelled = 0, Done = 1 };

// The sheet in which the reader posts to Facebook or Twitter: a bar with Cancel, the
// service's name and Post, the text field with the initial text, the first added image as
// a thumbnail and the first added URL under the text. Post leaves the message in the
// Outbox as "<service>-….json" (text, URLs, the account, and the images as PNG files
// beside it) and dismisses the sheet; Cancel dismisses it and writes nothing. When the
// device has no account of the service, the sheet shows the notice that it has none (and
// Cancel only) in place of the form. Content can be set until the sheet is shown. Main
// thread only.
class ComposeViewController : public ui::ViewController {
public:
    using CompletionHandler = std::function<void(ComposeViewControllerResult)>;

    static bool isAvailableForServiceType(const std::string& serviceType);
    // Nothing for a service other than Facebook and Twitter.
    static std::shared_ptr<ComposeViewController> composeViewControllerForServiceType(const std::string& serviceType);

    explicit ComposeViewController(std::string serviceType);

    const std::string& serviceType() const { return _serviceType; }
    // Each answers false, and changes nothing, once the sheet is on screen.
    bool setInitialText(std::string text);
    bool addImage(std::shared_ptr<gfx::Image> image);
    bool addURL(foundation::URL url);
    bool removeAllImages();
    bool removeAllURLs();
    // Called after the reader's Post or Cancel, before the sheet goes.
    void setCompletionHandler(CompletionHandler handler) { _completionHandler = std::move(handler); }

    // What the sheet holds: the text as the reader left it, the images and the URLs.
    std::string text() const;
    const std::vector<std::shared_ptr<gfx::Image>>& images() const { return _images; }
    const std::vector<foundation::URL>& URLs() const { return _urls; }
    // Whether the sheet shows the no-account notice.
    bool showsNoAccountNotice() const { return _noAccount; }
    // The service's name on the bar ("Facebook", "Twitter").
    std::string serviceName() const;

    // The reader's buttons.
    void post();
    void cancel();

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void buildForm(ui::View& card, double width);
    void buildNotice(ui::View& card, double width);
    bool writeToOutbox() const;
    void finish(ComposeViewControllerResult result);
    bool isLocked() const { return isViewLoaded() && (isAppeared() || isAppearing()); }

    std::string _serviceType;
    std::string _initialText;
    std::vector<std::shared_ptr<gfx::Image>> _images;
    std::vector<foundation::URL> _urls;
    CompletionHandler _completionHandler;
    bool _noAccount = false;
    bool _finished = false;
    std::shared_ptr<ui::TextView> _textView;
};

} // namespace social
