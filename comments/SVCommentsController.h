#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class GestureRecognizer;
class Label;
class TapGestureRecognizer;
class TextField;
class View;
}
namespace web {
class WebView;
}

class Article;
class SVCommentFieldView;

// The comments of one article as the site plugin's comments page, with the growing comment
// field under it. Sending makes sure a comments login exists, asking for one with alerts
// (Facebook, or name and e-mail), posts the comment, and on success counts it into the
// article's comment count and reloads the page. Made from "SVCommentsController" (pushed on
// a phone) or "SVCommentsController_iPad" (the article screen's side panel, which moves
// the whole panel for the keyboard); the article is set before the view loads. Main thread
// only.
class SVCommentsController : public ui::ViewController, public web::WebViewDelegate, public ui::AlertViewDelegate {
public:
    explicit SVCommentsController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
    ~SVCommentsController() override;

    const std::shared_ptr<Article>& article() const { return _article; }
    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration) override;

    // The pad's panel opening and closing.
    void textBecomesFirstResponder();
    void textResignFirstResponder();

    // The field's Send action.
    void sendComment();
    void loadComments();
    void reloadComments(ui::LayoutObject* sender);
    // Pops the screen; nothing without a navigation controller, as in the pad's panel.
    void closeController(ui::LayoutObject* sender);

    // "<plugins>/sarvento-mobile-app-plugin/comments.php?post_id=<id>", the id escaped as
    // a query value; nothing without a plugins URL.
    static std::optional<foundation::URL> commentsURL(const std::string& postID);

    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void alertViewCancel(ui::AlertView& alertView) override;

    // Outlets, filled by the layout.
    const std::shared_ptr<ui::View>& toolbar() const { return _toolbar; }
    void setToolbar(std::shared_ptr<ui::View> toolbar) { _toolbar = std::move(toolbar); }
    const std::shared_ptr<web::WebView>& webView() const { return _webView; }
    void setWebView(std::shared_ptr<web::WebView> webView) { _webView = std::move(webView); }
    const std::shared_ptr<ui::Label>& noCommentsLabel() const { return _noCommentsLabel; }
    void setNoCommentsLabel(std::shared_ptr<ui::Label> label) { _noCommentsLabel = std::move(label); }
    const std::shared_ptr<ui::Label>& toolbarTitle() const { return _toolbarTitle; }
    void setToolbarTitle(std::shared_ptr<ui::Label> label) { _toolbarTitle = std::move(label); }

    const std::shared_ptr<SVCommentFieldView>& textView() const { return _textView; }
    bool keyboardIsShown() const { return _keyboardIsShown; }
    double keyboardHeight() const { return _keyboardHeight; }

private:
    void updateToobarTitle();
    void setupToolbar();
    void setupView();
    void setupLocalViewSizeWithOrientation(foundation::InterfaceOrientation orientation);
    void scrollToBottom();
    void addObservers();
    void removeObservers();
    void keyboardWillShow(const foundation::Notification& notification);
    void keyboardWillHide(const foundation::Notification& notification);
    void animateLayout();
    void webViewTapped(ui::GestureRecognizer& recognizer);
    void loginForComments();
    void sendCommentWithFBDetails();
    void sendCommentWithEmailAndName();
    void sendCommentHavingDetails();
    void commentSent();
    void commentFailed();
    std::shared_ptr<ui::TextField> makeLoginField(double y, const char* placeholder);

    std::shared_ptr<ui::View> _toolbar;
    std::shared_ptr<web::WebView> _webView;
    std::shared_ptr<ui::Label> _noCommentsLabel;
    std::shared_ptr<ui::Label> _toolbarTitle;
    std::shared_ptr<SVCommentFieldView> _textView;
    bool _keyboardIsShown = false;
    double _keyboardHeight = 0;
    std::shared_ptr<ui::AlertView> _loginAskAlertView;
    std::shared_ptr<ui::AlertView> _emailAndNameAskAlertView;
    std::shared_ptr<ui::TextField> _loginName;
    std::shared_ptr<ui::TextField> _loginEmail;
    double _w = 320;
    double _h = 460;
    std::shared_ptr<Article> _article;
    std::shared_ptr<ui::TapGestureRecognizer> _tapRecognizer;
    foundation::ObservationToken _keyboardWillShowObservation;
    foundation::ObservationToken _keyboardWillHideObservation;
};
