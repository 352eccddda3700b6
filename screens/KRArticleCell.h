#pragma once

#include "platform/foundation/URL.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/KRArticleTableCellOptionButtonsView.h"

#include <functional>
#include <memory>
#include <optional>

namespace gfx {
class Image;
}
namespace ui {
class Control;
class SwipeGestureRecognizer;
class TableView;
class ViewController;
} // namespace ui
class Article;
class RWSingleURLDownload;

// What the list's two cells share: the article and its texts, the picture fetched through
// the image cache, and the option menu that a swipe to the right opens beneath the cell's
// strip (a panel of Facebook, Twitter, Mail and Favourite buttons). The open menu is kept
// on the article too, where the list reads it for the row height. Made as shared objects
// through the subclasses' make(), which adds the parts that need the cell shared. Main
// thread only.
//
// The list's table and controller are back references; the picture's download is the
// cell's, and its reports reach the cell only while it is the cell's current download and
// the cell is alive.
class KRArticleCell : public ui::TableViewCell {
public:
    using Block = std::function<void()>;
    // How long the menu and the picture take to fade in.
    static constexpr double menuAnimationDuration = 0.4;
    static constexpr double imageFadeDuration = 0.7;

    ~KRArticleCell() override;

    const std::shared_ptr<Article>& article() const { return _article; }
    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }
    bool isLast() const { return _isLast; }
    virtual void setIsLast(bool isLast) { _isLast = isLast; }
    bool isRead() const { return _read; }
    void setRead(bool read) { _read = read; }
    virtual void setFavourite(bool favourite) { _favouriteArticle = favourite; }

    std::shared_ptr<ui::ViewController> rootController() const { return _rootController.lock(); }
    void setRootController(std::weak_ptr<ui::ViewController> controller) { _rootController = std::move(controller); }
    std::shared_ptr<ui::TableView> rootTableView() const { return _rootTableView.lock(); }
    void setRootTableView(std::weak_ptr<ui::TableView> table) { _rootTableView = std::move(table); }

    const std::shared_ptr<ui::ImageView>& postImageView() const { return _postImageView; }
    const std::shared_ptr<ui::Label>& postTitleLabel() const { return _postTitleLabel; }
    // Null where the cell shows no description.
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return _descriptionLabel; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return _dateLabel; }
    const std::shared_ptr<ui::Label>& commentCountLabel() const { return _commentCountLabel; }
    const std::shared_ptr<ui::ImageView>& favouriteImageView() const { return _favouriteImageView; }
    const std::shared_ptr<ui::ImageView>& multimediaImageView() const { return _multimediaImageView; }
    const std::shared_ptr<ui::ImageView>& commentIcon() const { return _commentIcon; }
    const std::shared_ptr<ui::View>& cellContentView() const { return _cellContentView; }
    const std::shared_ptr<KRArticleTableCellOptionButtonsView>& optionButtonsView() const { return _optionButtonsView; }
    const std::shared_ptr<RWSingleURLDownload>& imageDownload() const { return _imageDownload; }

    // Fetches the picture; one already in the cache shows at once, a downloaded one fades
    // in. A download still running for the former picture is stopped first.
    void setImageURL(const std::optional<foundation::URL>& url);

    bool menuVisible() const { return _menuVisible; }
    void setMenuVisible(bool visible, bool animated);
    // Run on every open (respectively close) request, also when nothing changes, and the
    // closed one also when the cell is reused.
    void setMenuOpenedBlock(Block block) { _menuOpenedBlock = std::move(block); }
    void setMenuClosedBlock(Block block) { _menuClosedBlock = std::move(block); }

    // Gestures: a right swipe opens or closes the menu, a left swipe and a tap close it,
    // each inside one update of the table so that the row's height follows.
    void swipedRight(ui::SwipeGestureRecognizer& recognizer);
    void swipedLeft(ui::SwipeGestureRecognizer& recognizer);
    void tapped(ui::TapGestureRecognizer& recognizer);
    // The option panel's buttons.
    void facebookButtonTapped(ui::Control& sender);
    void twitterButtonTapped(ui::Control& sender);
    void mailButtonTapped(ui::Control& sender);
    void favouriteButtonTapped(ui::Control& sender);

    void prepareForReuse() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;

    // The cell's own layout, and the look while it is pressed.
    virtual void setupCell() = 0;
    virtual void setupSelection(bool pressed) = 0;
    void setupOptionButtonsView();
    // "tv.png" for an article with videos, else no badge.
    void setupVideoBadge();

protected:
    KRArticleCell(const std::string& reuseIdentifier, std::shared_ptr<ui::View> cellContentView);
    // Adds what needs the cell shared: the option panel and, on a phone, the swipes.
    void finishConstruction(bool menuOffered);

    // Around the picture's download, for the cells' differences.
    virtual void willLoadImage() {}
    virtual void didStartImageDownload() {}
    // The picture read from the file, or nothing when the download failed or the file
    // holds no picture.
    virtual void imageLoaded(const std::shared_ptr<gfx::Image>& image, bool fromCache) = 0;
    virtual void imageFailed() {}
    void animatePostImageViewWithImage(const std::shared_ptr<gfx::Image>& image);

    std::shared_ptr<ui::View> _cellContentView;
    std::shared_ptr<ui::ImageView> _postImageView = std::make_shared<ui::ImageView>();
    std::shared_ptr<ui::Label> _postTitleLabel = std::make_shared<ui::Label>();
    std::shared_ptr<ui::Label> _descriptionLabel;
    std::shared_ptr<ui::Label> _dateLabel = std::make_shared<ui::Label>();
    std::shared_ptr<ui::Label> _commentCountLabel = std::make_shared<ui::Label>();
    std::shared_ptr<ui::ImageView> _favouriteImageView = std::make_shared<ui::ImageView>();
    std::shared_ptr<ui::ImageView> _multimediaImageView = std::make_shared<ui::ImageView>();
    std::shared_ptr<ui::ImageView> _commentIcon = std::make_shared<ui::ImageView>();
    std::shared_ptr<KRArticleTableCellOptionButtonsView> _optionButtonsView;

private:
    void changeMenuInTableUpdate(bool visible);
    void wireOptionButtons();
    void releaseFinishedDownload();

    std::shared_ptr<Article> _article;
    bool _isLast = false;
    bool _read = false;
    bool _favouriteArticle = false;
    bool _menuVisible = false;
    std::shared_ptr<RWSingleURLDownload> _imageDownload;
    std::shared_ptr<ui::TapGestureRecognizer> _tapGesture;
    Block _menuOpenedBlock;
    Block _menuClosedBlock;
    std::weak_ptr<ui::ViewController> _rootController;
    std::weak_ptr<ui::TableView> _rootTableView;
};
