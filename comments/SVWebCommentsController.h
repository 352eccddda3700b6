#pragma once

#include "platform/ui/ViewController.h"
#include "platform/web/WebViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
class Toolbar;
}
namespace web {
class WebView;
}

class Article;

// The comments of one article through a web comment system: the site plugin's Disqus
// page when Disqus is enabled, else a Facebook comments page made of the bundle's
// "FacebookComments.html" and the article's comments tag, else nothing. A Facebook login
// begun inside the page comes back to the page instead of the network's success page.
// Made from "SVWebCommentsController" (pushed on a phone) or "SVWebCommentsController_iPad"
// (the article screen's side panel); the article is set before the view loads. Main
// thread only.
class SVWebCommentsController : public ui::ViewController, public web::WebViewDelegate {
public:
    explicit SVWebCommentsController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
    ~SVWebCommentsController() override;

    const std::shared_ptr<Article>& article() const { return _article; }
    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }
    const std::shared_ptr<web::WebView>& webView() const { return _webView; }
    void setWebView(std::shared_ptr<web::WebView> webView) { _webView = std::move(webView); }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    void setTitleLabel(std::shared_ptr<ui::Label> label) { _titleLabel = std::move(label); }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    // A phone pops the screen; the pad's panel stays, the article screen closes it.
    void closeController(ui::LayoutObject* sender);
    void loadDisqusComments();
    void loadFacebookComments();
    // The bundle's page start, the article's comments tag and the page's end; nothing
    // when the bundle has no "FacebookComments.html".
    static std::optional<std::string> facebookCommentsPage(const Article* article);

    bool shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
        web::WebViewNavigationType navigationType) override;

    // "https://<FacebookMobileHost>/plugins/login_success.php?": where the network sends a
    // login that started in the comments page.
    static std::string facebookLoginSuccessPrefix();

private:
    std::shared_ptr<ui::Label> _titleLabel;
    std::shared_ptr<web::WebView> _webView;
    std::shared_ptr<Article> _article;
};
