/*
 * Shows a sheet for writing a message to one service and, on Post, saves the message to the outbox
 * as image files and a JSON file. Text, images and links are collected first; loadView then builds
 * either the form or, without an account, a notice. Both buttons end in finish, which tells the
 * completion handler and dismisses the sheet. A flag set there stops a second tap from finishing
 * twice, and viewWillAppear clears it for the next showing.
 */
#include "platform/social/ComposeViewController.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/social/AccountStore.h"
#include "platform/social/Outbox.h"
#include "platform/social/Request.h"
#include "platform/social/SheetCard.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace social {

namespace {

constexpr double contentHeight = 150;
constexpr double thumbnailSize = 72;
constexpr double margin = 10;

// The account the sheet posts with: the device's last one of the service, as the phone
// uses.
std::string accountIdentifier(const std::string& serviceType)
{
    // The list is tested first because back() on an empty vector is undefined.
    auto accounts = AccountStore::deviceAccountsOfType(serviceType);
    return accounts.empty() ? std::string() : accounts.back()->identifier();
}

} // namespace

bool ComposeViewController::isAvailableForServiceType(const std::string& serviceType)
{
    return AccountStore::hasAccountsOfType(serviceType);
}

std::shared_ptr<ComposeViewController> ComposeViewController::composeViewControllerForServiceType(
    const std::string& serviceType)
{
    if (serviceType != ServiceTypeFacebook && serviceType != ServiceTypeTwitter)
        return nullptr;
    return std::make_shared<ComposeViewController>(serviceType);
}

ComposeViewController::ComposeViewController(std::string serviceType) : _serviceType(std::move(serviceType)) {}

bool ComposeViewController::setInitialText(std::string text)
{
    if (isLocked())
        return false;
    _initialText = std::move(text);
    // Once the form exists, text() reads the field and no longer _initialText, so the field has to
    // change as well.
    if (_textView)
        _textView->setText(_initialText);
    return true;
}

bool ComposeViewController::addImage(std::shared_ptr<gfx::Image> image)
{
    if (isLocked() || !image)
        return false;
    _images.push_back(std::move(image));
    return true;
}

bool ComposeViewController::addURL(foundation::URL url)
{
    if (isLocked())
        return false;
    _urls.push_back(std::move(url));
    return true;
}

bool ComposeViewController::removeAllImages()
{
    if (isLocked())
        return false;
    _images.clear();
    return true;
}

bool ComposeViewController::removeAllURLs()
{
    if (isLocked())
        return false;
    _urls.clear();
    return true;
}

// The field holds the reader's edits. Before the form is built, and on the notice, there is no
// field and the initial text stands in.
std::string ComposeViewController::text() const
{
    return _textView ? _textView->text() : _initialText;
}

std::string ComposeViewController::serviceName() const
{
    return _serviceType == ServiceTypeTwitter ? "Twitter" : "Facebook";
}

void ComposeViewController::loadView()
{
    // Asked once per load, so that the buttons, the card's height, its content and the check in
    // post() all follow the same answer.
    _noAccount = !isAvailableForServiceType(_serviceType);
    // Weak, because the buttons end up in the view this controller owns; a strong pointer there
    // would make the two keep each other alive.
    auto weak = std::weak_ptr<ComposeViewController>(
        std::static_pointer_cast<ComposeViewController>(shared_from_this()));
    SheetCard::Buttons buttons {
        .cancel = [weak] {
            if (auto self = weak.lock())
                self->cancel();
        },
        .confirmTitle = _noAccount ? std::string() : std::string("Post"),
        .confirm = [weak] {
            if (auto self = weak.lock())
                self->post();
        },
    };
    // The form's extra 24 points hold the link row, which starts at 150 and is 20 high. The space
    // is kept even when there is no link.
    double cardHeight = SheetCard::barHeight + contentHeight + (_noAccount ? 0 : 24);
    auto sheet = SheetCard::make(ui::Screen::main().bounds(), cardHeight, serviceName(), std::move(buttons));
    setView(sheet.view);
    if (_noAccount)
        buildNotice(*sheet.content, sheet.content->bounds().width());
    else
        buildForm(*sheet.content, sheet.content->bounds().width());
}

void ComposeViewController::buildForm(ui::View& card, double width)
{
    bool hasImage = !_images.empty();
    // With an image, a card 300 wide gives 300 - 20 - 82 = 198 for the text, which ends at 208.
    // The thumbnail starts at 300 - 10 - 72 = 218, one margin further on.
    double textWidth = width - 2 * margin - (hasImage ? thumbnailSize + margin : 0);
    _textView = std::make_shared<ui::TextView>(gfx::Rect(margin, margin, textWidth, contentHeight - 2 * margin));
    _textView->setFont(gfx::Font::systemFont(16));
    _textView->setText(_initialText);
    card.addSubview(_textView);
    if (hasImage) {
        auto thumbnail = std::make_shared<ui::ImageView>(gfx::Rect(width - margin - thumbnailSize, margin, thumbnailSize, thumbnailSize));
        // Only the first image is previewed, though writeToOutbox saves them all. The same goes
        // for the links below.
        thumbnail->setImage(_images.front());
        thumbnail->setContentMode(ui::ContentMode::ScaleAspectFill);
        thumbnail->setClipsToBounds(true);
        thumbnail->layer()->setBorderWidth(1);
        thumbnail->layer()->setBorderColor(gfx::Color(0.8, 0.8, 0.8, 1));
        card.addSubview(thumbnail);
    }
    if (!_urls.empty()) {
        auto link = std::make_shared<ui::Label>(gfx::Rect(margin, contentHeight, width - 2 * margin, 20));
        link->setFont(gfx::Font::systemFont(13));
        link->setTextColor(gfx::Color(0.25, 0.35, 0.6, 1));
        link->setBackgroundColor(std::nullopt);
        link->setText(_urls.front().absoluteString());
        card.addSubview(link);
    }
}

void ComposeViewController::buildNotice(ui::View& card, double width)
{
    auto title = std::make_shared<ui::Label>(gfx::Rect(margin, 20, width - 2 * margin, 24));
    title->setFont(gfx::Font::boldSystemFont(17));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setBackgroundColor(std::nullopt);
    title->setText("No " + serviceName() + " Accounts");
    card.addSubview(title);

    // Starts at 52 and is 150 - 60 = 90 high, so it ends at 142, inside the content area.
    auto message = std::make_shared<ui::Label>(gfx::Rect(margin, 52, width - 2 * margin, contentHeight - 60));
    message->setFont(gfx::Font::systemFont(15));
    message->setTextAlignment(gfx::TextAlignment::Center);
    message->setNumberOfLines(0);
    message->setBackgroundColor(std::nullopt);
    message->setText("There are no " + serviceName() + " accounts configured. You can add or create a " + serviceName()
        + " account in Settings.");
    card.addSubview(message);
}

void ComposeViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    _finished = false;
}

void ComposeViewController::post()
{
    if (_finished || _noAccount)
        return;
    // Written before finish(), so the handler hears Done only for a message that is in the outbox.
    if (!writeToOutbox()) {
        // The sheet stays, with the reader's text, so that nothing is lost.
        foundation::log("compose: the {} message could not be written to the outbox", _serviceType);
        return;
    }
    finish(ComposeViewControllerResult::Done);
}

void ComposeViewController::cancel()
{
    if (_finished)
        return;
    finish(ComposeViewControllerResult::Cancelled);
}

// Images go first and the JSON last, so the JSON is written only when every image it names has
// been. Returns false at the first failure.
bool ComposeViewController::writeToOutbox() const
{
    auto name = Outbox::newMessageName(_serviceType);
    foundation::Array imageFiles;
    for (size_t index = 0; index < _images.size(); ++index) {
        // Numbered from 1 under the message's own name: two images get the endings "-1" and "-2".
        // The JSON lists file names without their folder.
        auto file = name + "-" + std::to_string(index + 1);
        auto written = Outbox::write(file, ".png", _images[index]->pngData());
        if (!written)
            return false;
        imageFiles.push_back(written->filename().string());
    }
    foundation::Array urls;
    for (const auto& url : _urls)
        urls.push_back(url.absoluteString());
    foundation::Value message = foundation::Dictionary {
        { "service", _serviceType },
        { "account", accountIdentifier(_serviceType) },
        { "text", text() },
        { "urls", std::move(urls) },
        { "images", std::move(imageFiles) },
    };
    auto json = foundation::writeJSON(message);
    return json && Outbox::write(name, ".json", *json);
}

void ComposeViewController::finish(ComposeViewControllerResult result)
{
    // Set before the handler runs, so a cancel() or post() called from inside it does nothing.
    _finished = true;
    // The handler or the dismissal may drop the last other owner of this controller while this
    // method is still running.
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
    if (_completionHandler)
        _completionHandler(result);
    dismissViewControllerAnimated(true);
}

} // namespace social
