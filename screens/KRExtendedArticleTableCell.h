#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GradientLayer.h"
#include "screens/KRArticleCell.h"

#include <memory>
#include <string>

// The large card of the article list's card style: a full-width picture 220 points high
// with the title in white on a darkening band across its lower part, a corner star, a
// translucent comment badge and a video badge, with soft shadows above and below; the last
// card of the list is 30 points taller. It offers the same option menu as the row, and
// lays itself out only when its menu is set (which the list does for every card it fills)
// and when it becomes or stops being the last card. Main thread only.
class KRExtendedArticleTableCell : public KRArticleCell {
public:
    static constexpr double pictureHeight = 220;
    static constexpr double lastStripHeight = 250;

    static std::shared_ptr<KRExtendedArticleTableCell> make(const std::string& reuseIdentifier);

    // A change lays the card out again, so the strip's height never comes from the card's
    // former article.
    void setIsLast(bool isLast) override;
    // A new width (the tablet's panel narrows on rotation) lays the card out again; other
    // frame changes leave the layout to the menu, as the list expects.
    void setFrame(const gfx::Rect& frame) override;

    void setupCell() override;
    void setupSelection(bool pressed) override;

    const std::shared_ptr<ui::ActivityIndicatorView>& wheel() const { return _wheel; }
    const std::shared_ptr<ui::View>& titleBackgroundView() const { return _titleBackgroundView; }
    const std::shared_ptr<ui::GradientLayer>& bottomDivisionShadow() const { return _bottomDivisionCellGradientLayer; }

    explicit KRExtendedArticleTableCell(const std::string& reuseIdentifier);

protected:
    void didStartImageDownload() override { _wheel->startAnimating(); }
    void imageLoaded(const std::shared_ptr<gfx::Image>& image, bool fromCache) override;
    void imageFailed() override;

private:
    std::shared_ptr<ui::GradientLayer> _topDivisionCellGradientLayer = ui::GradientLayer::layer();
    std::shared_ptr<ui::GradientLayer> _bottomDivisionCellGradientLayer = ui::GradientLayer::layer();
    std::shared_ptr<ui::View> _titleBackgroundView = std::make_shared<ui::View>();
    std::shared_ptr<ui::GradientLayer> _titleBackgroundGradient = ui::GradientLayer::layer();
    std::shared_ptr<ui::ActivityIndicatorView> _wheel;
};
