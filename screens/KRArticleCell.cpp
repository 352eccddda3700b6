/*
 * Keeps a row's picture and option menu in step with its article while the table passes the cell
 * from row to row. setImageURL replaces the running download and reports the outcome to the
 * subclass through imageLoaded or imageFailed. Gestures go through changeMenuInTableUpdate to
 * setMenuVisible, which records the state on cell and article, lays the cell out through the
 * subclass's setupCell and then runs the opened or closed block. finishConstruction has to come
 * before any of the menu work, since it makes the option panel.
 */
#include "screens/KRArticleCell.h"

#include "cache/RWSingleURLDownload.h"
#include "core/KestravaManager.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transaction.h"
#include "store/Article.h"

KRArticleCell::KRArticleCell(const std::string& reuseIdentifier, std::shared_ptr<ui::View> cellContentView)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, reuseIdentifier)
    , _cellContentView(std::move(cellContentView))
{
}

KRArticleCell::~KRArticleCell()
{
    // The download's handlers hold the cell weakly; stopping it here means a late report
    // finds neither the cell nor work to do.
    if (_imageDownload)
        _imageDownload->stopDownloading();
}

void KRArticleCell::finishConstruction(bool menuOffered)
{
    _optionButtonsView = KRArticleTableCellOptionButtonsView::make();
    _optionButtonsView->layer()->setCornerRadius(10);
    _optionButtonsView->setAlpha(0);
    // Index 0 puts the panel behind the rest of the content. It is made even where no menu is
    // offered, because setMenuVisible and the layout use it without asking.
    contentView()->insertSubviewAtIndex(_optionButtonsView, 0);
    if (!menuOffered)
        return;
    auto self = std::static_pointer_cast<KRArticleCell>(shared_from_this());
    auto right = ui::SwipeGestureRecognizer::make();
    right->setDirection(ui::SwipeDirectionRight);
    right->addTarget(self, &KRArticleCell::swipedRight);
    addGestureRecognizer(right);
    auto left = ui::SwipeGestureRecognizer::make();
    left->setDirection(ui::SwipeDirectionLeft);
    left->addTarget(self, &KRArticleCell::swipedLeft);
    addGestureRecognizer(left);
}

void KRArticleCell::setImageURL(const std::optional<foundation::URL>& url)
{
    willLoadImage();
    _postImageView->setImage(nullptr);
    // The old download is dropped before the address is looked at, so a row without a picture
    // cannot receive the one meant for the former row.
    if (_imageDownload) {
        _imageDownload->stopDownloading();
        _imageDownload.reset();
    }
    if (!url) {
        imageFailed();
        return;
    }
    auto download = RWSingleURLDownload::downloadWithURL(*url);
    // Asked before the download starts; by the time it completes, a freshly fetched file may be in
    // the cache too.
    bool cached = download->isCached();
    // Stored before download() is called, so that even an immediate report finds its own token
    // here.
    _imageDownload = download;
    auto weakSelf = std::weak_ptr<KRArticleCell>(std::static_pointer_cast<KRArticleCell>(shared_from_this()));
    // Used only for comparing. If the cell has moved on to another picture, the pointers differ
    // and the late report is ignored; a shared pointer in the blocks would make the download hold
    // itself.
    const RWSingleURLDownload* token = download.get();
    download->setCompletionBlock([weakSelf, token, cached](const std::filesystem::path& file) {
        auto self = weakSelf.lock();
        if (!self || self->_imageDownload.get() != token)
            return;
        auto image = gfx::Image::fromFile(file);
        // Released before the subclass is told, so a new setImageURL from there has no finished
        // download to stop. A file that holds no picture ends like a failed download.
        self->releaseFinishedDownload();
        if (image)
            self->imageLoaded(image, cached);
        else
            self->imageFailed();
    });
    download->setFailureBlock([weakSelf, token](const foundation::Error*) {
        auto self = weakSelf.lock();
        if (!self || self->_imageDownload.get() != token)
            return;
        self->releaseFinishedDownload();
        self->imageFailed();
    });
    // Runs before the download starts, so the subclass hears of the start ahead of any result.
    didStartImageDownload();
    download->download();
}

// The download is reporting from inside itself: it stays alive until the turn ends.
void KRArticleCell::releaseFinishedDownload()
{
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(_imageDownload);
    _imageDownload.reset();
}

void KRArticleCell::animatePostImageViewWithImage(const std::shared_ptr<gfx::Image>& image)
{
    auto layer = _postImageView->layer();
    bool actionsWereDisabled = ui::Transaction::disableActions();
    // Otherwise the drop to 0 could itself be animated by the layer. The former setting is put
    // back right after, as it applies to the whole transaction.
    ui::Transaction::setDisableActions(true);
    layer->setOpacity(0);
    ui::Transaction::setDisableActions(actionsWereDisabled);
    _postImageView->setImage(image);
    auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(imageFadeDuration);
    fade->setRemovedOnCompletion(false);
    layer->addAnimation(fade, "fadein");
    // The animation only changes what is shown; the layer's own value has to be 1 for the picture
    // to stay visible apart from it.
    layer->setOpacity(1);
}

void KRArticleCell::setMenuVisible(bool visible, bool animated)
{
    // Set first, because the layout below reads it through setupOptionButtonsView.
    _menuVisible = visible;
    // A fresh cell is told to close before it has an article.
    if (_article)
        _article->setMenuVisible(visible);

    // The old recognizer goes in either case, so opening twice leaves just one, and a closed cell
    // has none and leaves taps to the table.
    if (_tapGesture) {
        removeGestureRecognizer(_tapGesture);
        _tapGesture.reset();
    }
    if (visible) {
        _tapGesture = ui::TapGestureRecognizer::make();
        _tapGesture->addTarget(std::static_pointer_cast<KRArticleCell>(shared_from_this()), &KRArticleCell::tapped);
        addGestureRecognizer(_tapGesture);
    }

    if (animated) {
        // Opening clips from the start; closing leaves the clip alone until the animation has
        // ended.
        if (visible)
            _cellContentView->setClipsToBounds(true);
        auto weakSelf = std::weak_ptr<KRArticleCell>(std::static_pointer_cast<KRArticleCell>(shared_from_this()));
        ui::View::animateWithDuration(
            menuAnimationDuration,
            [this, visible] {
                _optionButtonsView->setAlpha(visible ? 1 : 0);
                setupCell();
            },
            // The strip clips while the menu is open; a later change of the menu decides
            // for itself.
            [weakSelf](bool) {
                if (auto self = weakSelf.lock())
                    self->_cellContentView->setClipsToBounds(self->_menuVisible);
            });
    } else {
        _optionButtonsView->setAlpha(visible ? 1 : 0);
        setupCell();
        _cellContentView->setClipsToBounds(visible);
    }

    if (visible)
        wireOptionButtons();
    // Run last, when this cell's state is complete: the list's opened block may go on to close
    // another cell.
    const Block& block = visible ? _menuOpenedBlock : _menuClosedBlock;
    if (block)
        block();
}

void KRArticleCell::wireOptionButtons()
{
    auto self = std::static_pointer_cast<KRArticleCell>(shared_from_this());
    _optionButtonsView->setFacebookTarget(self, &KRArticleCell::facebookButtonTapped);
    _optionButtonsView->setTwitterTarget(self, &KRArticleCell::twitterButtonTapped);
    _optionButtonsView->setMailTarget(self, &KRArticleCell::mailButtonTapped);
    _optionButtonsView->setFavouriteTarget(self, &KRArticleCell::favouriteButtonTapped);
}

// The flag has to reach the article between the two table calls, since the table then asks for the
// row heights and the list reads them from the article. The table is fetched once, so both calls
// go to the same one.
void KRArticleCell::changeMenuInTableUpdate(bool visible)
{
    auto table = rootTableView();
    if (table)
        table->beginUpdates();
    setMenuVisible(visible, true);
    if (table)
        table->endUpdates();
}

void KRArticleCell::swipedRight(ui::SwipeGestureRecognizer&)
{
    changeMenuInTableUpdate(!_menuVisible);
}

void KRArticleCell::swipedLeft(ui::SwipeGestureRecognizer&)
{
    changeMenuInTableUpdate(false);
}

void KRArticleCell::tapped(ui::TapGestureRecognizer&)
{
    changeMenuInTableUpdate(false);
}

void KRArticleCell::setupOptionButtonsView()
{
    auto strip = _cellContentView->bounds();
    // The panel's top 10 points stay tucked under the strip: with a strip 80 high in a cell 320
    // wide, it lies at x 30, y 70 and is 260 by 60.
    _optionButtonsView->setFrame(gfx::Rect(30, strip.height() - 10, bounds().width() - 60, 60));
    _optionButtonsView->setAlpha(_menuVisible ? 1 : 0);
    _optionButtonsView->setFavouriteEnable(_article && _article->isFavourite());
}

// The sheets come up over the list; without an article or a list nothing is shown.
void KRArticleCell::setupVideoBadge()
{
    bool video = _article && _article->hasVideos();
    _multimediaImageView->setImage(video ? gfx::Image::imageNamed("tv.png") : nullptr);
    _multimediaImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    _multimediaImageView->setHidden(!video);
}

void KRArticleCell::facebookButtonTapped(ui::Control&)
{
    // The article is read at the moment of the tap, so a reused cell shares the one it shows now.
    KestravaManager::defaultManager()->shareArticleWithFacebook(_article, rootController());
}

void KRArticleCell::twitterButtonTapped(ui::Control&)
{
    KestravaManager::defaultManager()->shareArticleWithTwitter(_article, rootController());
}

void KRArticleCell::mailButtonTapped(ui::Control&)
{
    KestravaManager::defaultManager()->shareArticleWithMail(_article, rootController());
}

// Nothing is saved and the list is not reloaded: the corner star follows at the cell's
// next layout.
void KRArticleCell::favouriteButtonTapped(ui::Control&)
{
    if (!_article)
        return;
    _article->setFavouriteWithBOOL(!_article->isFavourite());
    // Read back from the article, so the button shows what the article actually holds.
    _optionButtonsView->setFavouriteEnable(_article->isFavourite());
}

// Only the block runs here, letting the list forget the cell. The menu's own state stays until
// setMenuVisible is called as the cell is filled again.
void KRArticleCell::prepareForReuse()
{
    if (_menuClosedBlock)
        _menuClosedBlock();
    ui::TableViewCell::prepareForReuse();
}

void KRArticleCell::touchesBegan(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::TableViewCell::touchesBegan(touches, event);
    setupSelection(true);
}

void KRArticleCell::touchesEnded(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::TableViewCell::touchesEnded(touches, event);
    setupSelection(false);
}

// A touch taken over by scrolling ends here and not in touchesEnded; without this the cell would
// keep its pressed look.
void KRArticleCell::touchesCancelled(const ui::TouchSet& touches, const ui::Event* event)
{
    ui::TableViewCell::touchesCancelled(touches, event);
    setupSelection(false);
}
