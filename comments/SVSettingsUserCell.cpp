#include "comments/SVSettingsUserCell.h"

#include "comments/SVGradientButton.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double avatarFadeDuration = 0.5;
constexpr double signoutFadeDuration = 0.4;

std::shared_ptr<ui::Label> makeLabel(double fontSize)
{
    auto label = std::make_shared<ui::Label>(gfx::Rect());
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(fontSize));
    return label;
}

} // namespace

SVSettingsUserCell::SVSettingsUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , _avatarImageView(std::make_shared<ui::ImageView>(gfx::Rect()))
    , _nameLabel(makeLabel(20))
    , _emailLabel(makeLabel(15))
    , _serviceLabel(std::make_shared<ui::Label>(gfx::Rect()))
    , _signoutButton(SVGradientButton::init())
{
    _avatarImageView->setClipsToBounds(true);
    _avatarImageView->layer()->setBorderWidth(1);
    _avatarImageView->layer()->setBorderColor(gfx::Color::grey(0.8));
    _avatarImageView->setAlpha(0);
    _nameLabel->setTextColor(gfx::Color::grey(0.4));
    _signoutButton->label()->setText(foundation::Bundle::main().localizedString("Sign out"));
    _signoutButton->setButtonEnabled(true);

    const auto& content = contentView();
    content->addSubview(_avatarImageView);
    content->addSubview(_nameLabel);
    content->addSubview(_emailLabel);
    content->addSubview(_serviceLabel);
    content->addSubview(_signoutButton);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    showIdentity();
}

// Read at every load, not once when the cell is made: a reused row would otherwise show
// the empty texts of a sign-out, or an earlier login's, after the reader logs in again.
void SVSettingsUserCell::showIdentity()
{
    const auto manager = KestravaManager::defaultManager();
    _emailLabel->setText(manager->commentsEmail().value_or(""));
    _nameLabel->setText(manager->commentsName().value_or(""));
}

void SVSettingsUserCell::load()
{
    const uint64_t generation = ++_loadGeneration;
    if (KestravaManager::defaultManager()->loggedinForComments()) {
        loadAvatar();
        showIdentity();
        _nameLabel->setAlpha(1);
        _emailLabel->setAlpha(1);
        // A row that showed a sign-out hid its button; a new login brings it back.
        _signoutButton->setHidden(false);
        _signoutButton->setAlpha(1);
        textLabel()->setText("");
        return;
    }

    _emailLabel->setText("");
    _nameLabel->setText("");
    std::weak_ptr<SVSettingsUserCell> weak = std::static_pointer_cast<SVSettingsUserCell>(shared_from_this());
    ui::View::animateWithDuration(signoutFadeDuration,
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            self->_signoutButton->setAlpha(0);
            self->_avatarImageView->setAlpha(0);
            self->_emailLabel->setAlpha(0);
            self->_nameLabel->setAlpha(0);
        },
        [weak, generation](bool) {
            auto self = weak.lock();
            if (self && self->_loadGeneration == generation)
                self->_signoutButton->setHidden(true);
        });
    const auto label = textLabel();
    label->setText(foundation::Bundle::main().localizedString("Not logged in"));
    label->setTextColor(gfx::Color::grey(2.0 / 3));
    label->setTextAlignment(gfx::TextAlignment::Center);
}

// The download blocks a thread of the global queue, never the main thread. A row that has
// gone needs no picture, and one that has been loaded again since (a sign-out, another
// login) takes only the picture of its latest load.
void SVSettingsUserCell::loadAvatar()
{
    std::weak_ptr<SVSettingsUserCell> weak = std::static_pointer_cast<SVSettingsUserCell>(shared_from_this());
    const uint64_t generation = _loadGeneration;
    foundation::DispatchQueue::global().async([weak, generation, manager = KestravaManager::defaultManager()] {
        auto image = manager->userAvatar();
        foundation::DispatchQueue::main().async([weak, generation, image = std::move(image)] {
            auto self = weak.lock();
            if (!self || self->_loadGeneration != generation)
                return;
            self->_avatarImageView->setImage(image);
            // Without a picture the view stays invisible, or its frame would show alone.
            if (!image)
                return;
            std::weak_ptr<ui::ImageView> avatar = self->_avatarImageView;
            ui::View::animateWithDuration(avatarFadeDuration, [avatar] {
                if (auto view = avatar.lock())
                    view->setAlpha(1);
            });
        });
    });
}

void SVSettingsUserCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const gfx::Size size = bounds().size;
    _avatarImageView->setFrame(gfx::Rect(10, 10, 50, 50));
    _nameLabel->setFrame(gfx::Rect(60, 7, size.width - 90, 25));
    _emailLabel->setFrame(gfx::Rect(60, 32, size.width - 90, 50));
    _signoutButton->setFrame(gfx::Rect(150, size.height - 38, 100, 28));
}
