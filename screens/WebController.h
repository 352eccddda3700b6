#pragma once

#include "platform/ui/ViewController.h"
#include "platform/web/WebViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
class Toolbar;
}

class SVWebView;
class ZNLoaderView;

// The in-app web page: one web page shown inside the application (a link followed from an
// article page, the settings' about page), loaded through the marking web view so that
// the site sees the service's flag. It shows a loader until the first load ends and the
// page's title after each load, and sends the site's own links that lack the flag back
// through the marking web view. Made from "WebController_iPhone" or "WebController_iPad"
// and presented modally by its caller, which sets the URL first. Main thread only.
class WebController : public ui::ViewController, public web::WebViewDelegate {
public:
    explicit WebController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
    ~WebController() override;

    const std::shared_ptr<SVWebView>& webView() const { return _webView; }
    void setWebView(std::shared_ptr<SVWebView> webView) { _webView = std::move(webView); }
    const std::optional<foundation::URL>& url() const { return _url; }
    void setUrl(std::optional<foundation::URL> url) { _url = std::move(url); }
    void setClosedBlock(std::function<void()> block) { _closed_block = std::move(block); }

    // The layout's close control: dismisses the page, then runs the closed block; a page
    // that is not presented only runs the block.
    void closeController(ui::LayoutObject* sender);

    const std::shared_ptr<ui::Toolbar>& toolbar() const { return _toolbar; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<ZNLoaderView>& loaderView() const { return _loaderView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    bool shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
        web::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void didFailLoadWithError(web::WebView& webView, const foundation::Error& error) override;

    // Whether the URL belongs to the site itself: its scheme, host and port are the root
    // URL's, without regard to case and whatever path the root URL has.
    static bool isSiteURL(const foundation::URL& url);

    // Outlets, filled by the layout.
    void setToolbar(std::shared_ptr<ui::Toolbar> toolbar) { _toolbar = std::move(toolbar); }
    void setTitleLabel(std::shared_ptr<ui::Label> label) { _titleLabel = std::move(label); }

private:
    void setupViews();
    void removeLoader();

    std::shared_ptr<ui::Toolbar> _toolbar;
    std::shared_ptr<ui::Label> _titleLabel;
    std::shared_ptr<ZNLoaderView> _loaderView;
    std::function<void()> _closed_block;
    std::shared_ptr<SVWebView> _webView;
    std::optional<foundation::URL> _url;
};
