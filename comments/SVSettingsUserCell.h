#pragma once

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

class SVGradientButton;

// The settings row of the comments login: the avatar, the name and the e-mail address under
// which comments go out, and a "Sign out" button; without a login only "Not logged in".
// The settings screen makes it with the identifier "UserCell", wires the button to its
// sign-out and calls `load` each time it hands the row out. Main thread only; only the
// avatar's download runs on a background queue.
class SVSettingsUserCell : public ui::TableViewCell {
public:
    SVSettingsUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // Shows the login as it stands now.
    void load();

    const std::shared_ptr<SVGradientButton>& signoutButton() const { return _signoutButton; }
    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return _avatarImageView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return _nameLabel; }
    const std::shared_ptr<ui::Label>& emailLabel() const { return _emailLabel; }

    void layoutSubviews() override;

private:
    void showIdentity();
    void loadAvatar();

    std::shared_ptr<ui::ImageView> _avatarImageView;
    std::shared_ptr<ui::Label> _nameLabel;
    std::shared_ptr<ui::Label> _emailLabel;
    std::shared_ptr<ui::Label> _serviceLabel;
    std::shared_ptr<SVGradientButton> _signoutButton;
    // Counts the loads, so that only the avatar of the latest login lands.
    uint64_t _loadGeneration = 0;
};
