/*
 * Shows an article's comments as a web page and sends new ones from a native entry field below it.
 * The layout function creates the bar, page and hint and hands them to the controller;
 * viewDidLoad() adds the field and the keyboard observers, and setupView() then places page and
 * field. A comment goes from sendComment(), through a login where one is needed, to
 * sendCommentHavingDetails(), and its outcome ends the field's sending state. Blocks hold the
 * controller weakly, so a reply that comes after the screen is gone does nothing.
 */
#include "comments/SVCommentsController.h"

#include "comments/SVCommentFieldView.h"
#include "comments/SVCommentsBar.h"
#include "comments/SVWebViewShadows.h"
#include "core/KestravaManager.h"
#include "kit/KRBarTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/web/WebView.h"
#include "store/Article.h"

namespace {

constexpr double keyboardAnimationDuration = 0.23;
constexpr double pageFadeDuration = 0.2;
constexpr double dimmedPageAlpha = 0.8;

// Button indices as clickedButtonAtIndex() receives them: cancel is 0 and the other titles follow
// in the order given to the alert. The "Name and email" choice has no constant and takes the else
// branch there.
enum LoginChoice { LoginChoiceCancel = 0, LoginChoiceFacebook = 1 };
enum NameAlertButton { NameAlertCancel = 0, NameAlertSave = 1 };

bool isPad()
{
    return foundation::DeviceProfile::current().isPad();
}

// The bar with the close and reload items over the page, the "Write a comment" hint over
// the page's middle.
std::shared_ptr<ui::View> buildLayout(ui::LayoutBuilder& layout)
{
    const gfx::Rect bounds = ui::Screen::main().bounds();
    auto view = layout.add(std::make_shared<ui::View>(gfx::Rect(0, 0, bounds.size.width, bounds.size.height)));
    view->setBackgroundColor(gfx::Color::white());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    auto owner = layout.ownerAs<SVCommentsController>();
    // The controller holds the toolbar, whose items hold these closures; a strong pointer in them
    // would close a cycle and keep the controller alive.
    std::weak_ptr<SVCommentsController> weakOwner = owner;
    auto bar = SVCommentsBar::make(layout, bounds.size.width,
        [weakOwner](ui::BarButtonItem& item) {
            if (auto controller = weakOwner.lock())
                controller->closeController(&item);
        },
        [weakOwner](ui::BarButtonItem& item) {
            if (auto controller = weakOwner.lock())
                controller->reloadComments(&item);
        });

    const double barHeight = ui::Toolbar::height;
    auto webView = layout.add(std::make_shared<web::WebView>(
        gfx::Rect(0, barHeight, bounds.size.width, bounds.size.height - barHeight)));
    // Just the width follows the parent view; the height is worked out in setupView() from the
    // bar, the field and, on a phone, the keyboard.
    webView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    view->addSubview(webView);
    // Added after the page, so that the toolbar's shadow falls over it.
    view->addSubview(bar.toolbar);

    auto hint = layout.add(std::make_shared<ui::Label>(gfx::Rect(0, 120, bounds.size.width, 30)));
    hint->setBackgroundColor(std::nullopt);
    hint->setTextAlignment(gfx::TextAlignment::Center);
    hint->setTextColor(gfx::Color::grey(0.5));
    hint->setFont(gfx::Font::systemFont(17));
    hint->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    view->addSubview(hint);

    // Hands the views over before viewDidLoad() runs, which sets up the toolbar, title, page and
    // hint through these members.
    if (owner) {
        owner->setToolbar(bar.toolbar);
        owner->setToolbarTitle(bar.title);
        owner->setWebView(webView);
        owner->setNoCommentsLabel(hint);
        webView->setDelegate(owner);
    }
    return view;
}

// Both names build the same layout; what differs between phone and pad is decided at run time
// through isPad().
const ui::LayoutRegistration iPhoneLayout("SVCommentsController", buildLayout);
const ui::LayoutRegistration iPadLayout("SVCommentsController_iPad", buildLayout);

// Cuts spaces and tabs at both ends and keeps those inside. For a space, a tab, "Ann Lee" and a
// space, the first kept position is 2 and the last is 8, so 8 - 2 + 1 = 7 characters remain.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // A blank text has no such position, and substr() would throw when started at npos.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

SVCommentsController::SVCommentsController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
    , _tapRecognizer(ui::TapGestureRecognizer::make())
{
}

SVCommentsController::~SVCommentsController()
{
    // The page or an alert still on screen may outlive the controller, so each is told to stop
    // reporting to it.
    if (_webView)
        _webView->setDelegate({});
    for (const auto& alert : {_loginAskAlertView, _emailAndNameAskAlertView}) {
        if (alert)
            alert->setDelegate({});
    }
}

void SVCommentsController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    updateToobarTitle();
    loadComments();
    setupToolbar();

    _keyboardIsShown = false;
    _keyboardHeight = 0;

    _textView = SVCommentFieldView::initWithFrame(gfx::Rect());
    std::weak_ptr<SVCommentsController> weak = self;
    // The step runs even if the controller is gone, because the field relies on the block for its
    // layout. It comes before setupView(), so that the text is measured at its new width and the
    // field does not report the same change twice.
    _textView->setHeightChanged([weak](double, const std::function<void()>& layoutStep) {
        layoutStep();
        if (auto controller = weak.lock())
            controller->setupView();
    });
    const auto& fieldLayer = _textView->layer();
    fieldLayer->setShadowOpacity(1);
    fieldLayer->setShadowRadius(8);
    fieldLayer->setShadowOffset({0, 5});
    _textView->setTarget(self, &SVCommentsController::sendComment);

    if (_webView)
        SVRemoveShadowsOfWebView(*_webView);

    view()->addSubview(_textView);
    _tapRecognizer->addTarget(self, &SVCommentsController::webViewTapped);
    if (_webView)
        _webView->addGestureRecognizer(_tapRecognizer);
    addObservers();

    // Has to precede setupView(), which on a phone computes from the _w and _h set here.
    setupLocalViewSizeWithOrientation(interfaceOrientation());
    setupView();

    if (_noCommentsLabel) {
        _noCommentsLabel->setText(foundation::localized("Write a comment"));
        // Goes by the count stored with the article, not by what the page shows; without an
        // article the hint is visible.
        _noCommentsLabel->setHidden(_article && _article->commentCountUnsignedInteger() != 0);
    }
    // A tap on the status bar then does not carry the reader away from the newest comments at the
    // page's end.
    if (_webView)
        _webView->scrollView()->setScrollsToTop(false);
}

void SVCommentsController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    removeObservers();
}

bool SVCommentsController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    // A pad turns to any orientation, a phone just between the two upright ones.
    return isPad() || orientation == foundation::InterfaceOrientation::Portrait
        || orientation == foundation::InterfaceOrientation::PortraitUpsideDown;
}

void SVCommentsController::willRotateToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration)
{
    // Takes the orientation being turned to, because interfaceOrientation() still gives the old
    // one at this point. It runs before the animation, whose block reads the new sizes.
    setupLocalViewSizeWithOrientation(orientation);
    std::weak_ptr<SVCommentsController> weak = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    ui::View::animateWithDuration(duration, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Closing the keyboard leads to keyboardWillHide(), which clears a height that was
        // measured for the old orientation.
        if (!isPad() && self->_textView)
            self->_textView->resignTextField();
        self->setupView();
    });
}

void SVCommentsController::textBecomesFirstResponder()
{
    if (_textView)
        _textView->textBecomeFirstResponder();
}

void SVCommentsController::textResignFirstResponder()
{
    if (_textView)
        _textView->resignTextField();
}

void SVCommentsController::updateToobarTitle()
{
    if (!_toolbarTitle)
        return;
    // The singular is used for exactly 1: "0 comments", "1 comment", "2 comments". A missing
    // article counts as 0.
    const uint32_t count = _article ? _article->commentCountUnsignedInteger() : 0;
    _toolbarTitle->setText(std::to_string(count) + " " + foundation::localized(count == 1 ? "comment" : "comments"));
    _toolbarTitle->setTextColor(KRBarTheme::titleColor());
}

void SVCommentsController::setupToolbar()
{
    if (!_toolbar)
        return;
    const auto& layer = _toolbar->layer();
    layer->setShadowOpacity(1);
    layer->setShadowOffset({0, -3});
    layer->setShadowRadius(6);
    layer->setShouldRasterize(true);
    // Giving the shadow's outline spares working it out from the layer's content. The path is a
    // fixed rectangle, so the toolbar must have its size by now.
    layer->setShadowPath(gfx::Path::rect(_toolbar->bounds()));
    // A layer that clips to its bounds would cut off the shadow, which lies outside them.
    layer->setMasksToBounds(false);
}

// Gives nothing while the plugins address is unknown. For the id "12" the query is post_id=12, and
// an id such as "4&x=1" remains a single value because its & and = are escaped.
std::optional<foundation::URL> SVCommentsController::commentsURL(const std::string& postID)
{
    const auto plugins = KestravaManager::pluginsURL();
    if (!plugins)
        return std::nullopt;
    // The id comes from the site: escaped, so that it cannot add parameters to the query.
    return foundation::URL::URLWithString(
        plugins->URLByAppendingPathComponent("sarvento-mobile-app-plugin/comments.php").absoluteString()
        + "?post_id=" + foundation::escapeFormValue(postID));
}

void SVCommentsController::loadComments()
{
    // Without an article or an id the page is still requested, with an empty post_id. Without a
    // plugins address the request is made from an empty optional.
    const auto url = commentsURL(_article ? _article->postID().value_or("") : "");
    foundation::log("SVCommentsController: loadComments: {}", url ? url->absoluteString() : std::string("(null)"));
    if (_webView)
        _webView->loadRequest(web::URLRequest(url));
}

void SVCommentsController::reloadComments(ui::LayoutObject*)
{
    loadComments();
}

void SVCommentsController::closeController(ui::LayoutObject*)
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void SVCommentsController::webViewDidStartLoad(web::WebView&)
{
    std::weak_ptr<web::WebView> page = _webView;
    ui::View::animateWithDuration(pageFadeDuration, [page] {
        if (auto view = page.lock())
            view->setAlpha(dimmedPageAlpha);
    });
}

// A page that fails to load stays dimmed: only a finished load brings it back.
void SVCommentsController::webViewDidFinishLoad(web::WebView&)
{
    std::weak_ptr<SVCommentsController> weak = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    ui::View::animateWithDuration(pageFadeDuration,
        [weak] {
            auto self = weak.lock();
            if (self && self->_webView)
                self->_webView->setAlpha(1);
        },
        [weak](bool) {
            // Waits for the end of the fade before it scrolls to the newest comments.
            if (auto self = weak.lock())
                self->scrollToBottom();
        });
}

void SVCommentsController::scrollToBottom()
{
    if (!_webView || _webView->subviews().empty())
        return;
    // Takes the page's first subview for its scroll view; if it is of another type the cast gives
    // null and nothing scrolls.
    auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(_webView->subviews().front());
    if (!scrollView)
        return;
    const double contentHeight = scrollView->contentSize().height;
    // Aims at the last 10 points of the content: a height of 1200 gives y = 1190, so the rectangle
    // ends exactly at the bottom edge. An empty page uses 0 instead of a negative position.
    const double y = contentHeight > 0 ? contentHeight - 10 : 0;
    scrollView->scrollRectToVisible(gfx::Rect(0, y, 10, 10), true);
}

void SVCommentsController::setupLocalViewSizeWithOrientation(foundation::InterfaceOrientation orientation)
{
    // A pad is laid out from its view's bounds in setupView() and does not use _w and _h.
    if (isPad())
        return;
    // The same side counts 20 points less as a height than as a width: 568 and 548, 480 and 460,
    // 320 and 300.
    const bool tall = KestravaManager::is4inchDisplay();
    if (foundation::isLandscape(orientation)) {
        _w = tall ? 568 : 480;
        _h = 300;
    } else {
        _w = 320;
        _h = tall ? 548 : 460;
    }
}

void SVCommentsController::setupView()
{
    // Rotation and keyboard changes also lead here, so nothing is placed until the field exists
    // and the view is loaded.
    if (!_textView || !isViewLoaded())
        return;
    const double fieldHeight = _textView->height();
    const double barHeight = _toolbar ? _toolbar->bounds().size.height : 0;
    const double barBottom = _toolbar ? _toolbar->frame().origin.y + barHeight : 0;
    if (!isPad()) {
        // With _h = 460, a field of 38, a bar of 44 at the top and a keyboard of 216, the page
        // gets 162 points. The field then starts at 44 + 162 = 206 and ends at 244, which is 460 -
        // 216, right above the keyboard.
        const double webHeight = _h - fieldHeight - barHeight - _keyboardHeight;
        if (_webView)
            _webView->setFrame(gfx::Rect(0, barBottom, _w, webHeight));
        _textView->setFrame(gfx::Rect(0, barBottom + webHeight, _w, fieldHeight));
        return;
    }
    // The page ends where the field begins, so that its newest comments, which a load
    // scrolls to, are not under the field.
    const gfx::Size size = view()->bounds().size;
    if (_webView)
        _webView->setFrame(gfx::Rect(0, barBottom, size.width, size.height - fieldHeight - barBottom));
    _textView->setFrame(gfx::Rect(0, size.height - fieldHeight, size.width, fieldHeight));
}

void SVCommentsController::addObservers()
{
    std::weak_ptr<SVCommentsController> weak = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The view has no window yet, so every sender counts.
    const void* sender = view()->window().get();
    _keyboardWillShowObservation = center.addObserver(ui::KeyboardWillShowNotification, sender,
        [weak](const foundation::Notification& notification) {
            if (auto self = weak.lock())
                self->keyboardWillShow(notification);
        });
    _keyboardWillHideObservation = center.addObserver(ui::KeyboardWillHideNotification, sender,
        [weak](const foundation::Notification& notification) {
            if (auto self = weak.lock())
                self->keyboardWillHide(notification);
        });
}

void SVCommentsController::removeObservers()
{
    // Overwriting the stored observations is what ends them; there is no separate call to the
    // notification center.
    _keyboardWillShowObservation = {};
    _keyboardWillHideObservation = {};
}

void SVCommentsController::keyboardWillShow(const foundation::Notification& notification)
{
    // While the keyboard is up, further notices are ignored and the height taken from the first
    // one stays until keyboardWillHide().
    if (_keyboardIsShown)
        return;
    // The keyboard's frame is in the portrait screen's coordinates: across a landscape
    // interface its height is the frame's width.
    const gfx::Rect begin = ui::Keyboard::frameForKey(notification.userInfo, ui::KeyboardFrameBeginUserInfoKey);
    // A portrait frame of 320 by 216 gives 216; in landscape a frame of 162 by 480 gives 162. The
    // size alone is used, so it does not matter that the begin frame may lie off screen.
    _keyboardHeight = foundation::isLandscape(interfaceOrientation()) ? begin.size.width : begin.size.height;
    _keyboardIsShown = true;
    animateLayout();
}

void SVCommentsController::keyboardWillHide(const foundation::Notification&)
{
    // Both values are reset before animateLayout(), whose block reads the height through
    // setupView().
    _keyboardIsShown = false;
    _keyboardHeight = 0;
    animateLayout();
}

void SVCommentsController::animateLayout()
{
    std::weak_ptr<SVCommentsController> weak = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    // Starting from the current state lets a hide that interrupts a show continue from where the
    // views are, without a jump.
    ui::View::animateWithDuration(keyboardAnimationDuration, 0,
        ui::ViewAnimationOptionBeginFromCurrentState | ui::ViewAnimationOptionCurveLinear,
        [weak] {
            if (auto self = weak.lock())
                self->setupView();
        },
        nullptr);
}

void SVCommentsController::webViewTapped(ui::GestureRecognizer&)
{
    // On a pad a tap on the page leaves the keyboard as it is.
    if (!isPad() && _textView)
        _textView->resignTextField();
}

void SVCommentsController::sendComment()
{
    // Each branch goes on to post the comment by itself once the details are there, so the user
    // need not press Send again after a login. With an email login, sendCommentWithEmailAndName()
    // finds the details saved and posts at once.
    const auto manager = KestravaManager::defaultManager();
    if (!manager->loggedinForComments())
        loginForComments();
    else if (manager->commentsLoggedinWithFacebook())
        sendCommentWithFBDetails();
    else if (manager->commentsLoggedinWithEmail())
        sendCommentWithEmailAndName();
}

void SVCommentsController::loginForComments()
{
    auto self = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    // Kept in a member so that clickedButtonAtIndex() can tell by address which alert was
    // answered.
    _loginAskAlertView = ui::AlertView::make(foundation::localized("Login"), foundation::localized("Enter your details to add a comment."), self,
        foundation::localized("Cancel"), {foundation::localized("Login with Facebook"), foundation::localized("Name and email")});
    _loginAskAlertView->show();
}

std::shared_ptr<ui::TextField> SVCommentsController::makeLoginField(double y, const char* placeholder)
{
    // The position is relative to the alert that the field is added to, and the placeholder is a
    // key that is localized here.
    auto field = std::make_shared<ui::TextField>(gfx::Rect(27, y, 230, 25));
    field->setBackgroundColor(gfx::Color::white());
    field->setPlaceholder(foundation::localized(placeholder));
    field->setTextAlignment(gfx::TextAlignment::Center);
    field->layer()->setBorderColor(gfx::Color::grey(0.5));
    field->layer()->setBorderWidth(1);
    field->layer()->setCornerRadius(3);
    return field;
}

void SVCommentsController::sendCommentWithEmailAndName()
{
    // Also the way on after Save: clickedButtonAtIndex() calls this method again, and stored
    // details now lead straight to posting, while missing ones build a new alert.
    if (KestravaManager::defaultManager()->commentsLoggedinWithEmail()) {
        sendCommentHavingDetails();
        return;
    }
    // A cancelled name alert is still held here, so it is cut off before a new one takes its
    // place.
    if (_emailAndNameAskAlertView)
        _emailAndNameAskAlertView->setDelegate({});
    auto self = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    // The line breaks make the message area tall enough for the two fields laid over it, which
    // span 45 to 70 and 84 to 109.
    _emailAndNameAskAlertView = ui::AlertView::make(foundation::localized("Comments"), "\n\n\n", self, foundation::localized("Cancel"),
        {foundation::localized("Save")});

    _loginName = makeLoginField(45, "Name and Surname");
    _loginName->setAutocapitalizationType(ui::TextAutocapitalizationType::Words);
    _loginEmail = makeLoginField(84, "E-Mail");
    _loginEmail->setAutocorrectionType(ui::TextAutocorrectionType::Default);
    _loginEmail->setKeyboardType(ui::KeyboardType::EmailAddress);
    _loginEmail->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    _emailAndNameAskAlertView->addSubview(_loginName);
    _emailAndNameAskAlertView->addSubview(_loginEmail);
    _emailAndNameAskAlertView->show();
    // Follows show(), because a text field can take the focus only once it is in a window.
    _loginName->becomeFirstResponder();
}

// The saved block runs on the main thread, also when the site was not told of the login;
// a Facebook login that fails never calls it, and then nothing is sent.
void SVCommentsController::sendCommentWithFBDetails()
{
    std::weak_ptr<SVCommentsController> weak = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    KestravaManager::defaultManager()->saveCommentsLoginFromFacebookWithSavedBlock([weak](const foundation::Error*) {
        if (auto self = weak.lock())
            self->sendCommentHavingDetails();
    });
}

void SVCommentsController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    if (&alertView == _loginAskAlertView.get()) {
        // This may release the alert, so from here on the code uses the button index and no longer
        // the reference.
        _loginAskAlertView.reset();
        if (buttonIndex == LoginChoiceCancel)
            return;
        if (buttonIndex == LoginChoiceFacebook)
            sendCommentWithFBDetails();
        else
            sendCommentWithEmailAndName();
        return;
    }
    // Cancel on the name alert ends here: nothing is saved or sent, and the typed comment stays in
    // the field.
    if (&alertView != _emailAndNameAskAlertView.get() || buttonIndex != NameAlertSave)
        return;
    _emailAndNameAskAlertView.reset();
    // The text fields have members of their own, so they can still be read after the alert has
    // been let go.
    const std::string name = trimmed(_loginName ? _loginName->text() : "");
    const std::string email = trimmed(_loginEmail ? _loginEmail->text() : "");
    if (!name.empty() && !email.empty())
        KestravaManager::defaultManager()->setCommentsName(name, email);
    // Empty values bring the name alert back.
    sendCommentWithEmailAndName();
}

void SVCommentsController::alertViewCancel(ui::AlertView& alertView)
{
    // The name alert is left alone here; sendCommentWithEmailAndName() detaches it when it builds
    // the next one.
    if (&alertView == _loginAskAlertView.get())
        _loginAskAlertView.reset();
}

void SVCommentsController::sendCommentHavingDetails()
{
    if (!_textView)
        return;
    std::weak_ptr<SVCommentsController> weak = std::static_pointer_cast<SVCommentsController>(shared_from_this());
    // The text stays in the field while it is being sent, and commentSent() clears it, so a failed
    // comment can be tried again. Both blocks have to run after this call returns, or the sending
    // state set below would follow its own end.
    const bool started = KestravaManager::defaultManager()->postComment(_textView->text(),
        _article ? _article->postID().value_or("") : "",
        [weak] {
            if (auto self = weak.lock())
                self->commentSent();
        },
        [weak](const foundation::Error&) {
            if (auto self = weak.lock())
                self->commentFailed();
        });
    // A post that did not start calls neither block; a sending state now would never end.
    if (started)
        _textView->setLoading(true);
}

void SVCommentsController::commentSent()
{
    // The store keeps the new count and saves it with its next save.
    if (_article)
        _article->setCommentCountUnsignedInteger(_article->commentCountUnsignedInteger() + 1);
    updateToobarTitle();
    // Fetches the page again so that it includes the new comment; the end of that load also
    // scrolls down to it.
    loadComments();
    // Must come before setLoading(false): setText() does not update the bar, but the end of the
    // fade started there reads the text, disables the button for an empty one and shrinks the bar
    // to one line.
    _textView->setText("");
    if (!isPad())
        _textView->resignTextField();
    foundation::log("comment sent");
    _textView->setLoading(false);
    if (auto label = _noCommentsLabel) {
        // The block holds the label itself and so works without the controller. It runs after each
        // sent comment, also when the hint is already hidden.
        ui::View::animateWithDuration(0, [label] { label->setAlpha(0); }, [label](bool) { label->setHidden(true); });
    }
}

void SVCommentsController::commentFailed()
{
    // Made without a delegate, since no answer is needed from this alert.
    ui::AlertView::make(foundation::localized("Sending error"), foundation::localized("Error sending the comment"), {}, foundation::localized("Cancel"))->show();
    // Brings the Send button back and makes the text editable again for another try.
    _textView->setLoading(false);
}
