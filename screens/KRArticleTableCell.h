#pragma once

#include "platform/ui/GradientLayer.h"
#include "screens/KRArticleCell.h"

#include <memory>
#include <string>

// The compact row of the article list: a 75-point strip with the thumbnail on the left,
// the title and the date beside it, a corner star for favourites, a comment badge and a
// video badge, over a light gradient; on a phone a swipe to the right opens the option
// menu beneath the strip and the row grows by 60 points. Every change of its size lays it
// out again. Main thread only.
class KRArticleTableCell : public KRArticleCell {
public:
    static constexpr double stripHeight = 75;

    static std::shared_ptr<KRArticleTableCell> make(const std::string& reuseIdentifier);

    // The row's star follows the article; this only lays the row out again.
    void setFavourite(bool favourite) override;

    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    void setupCell() override;
    void setupSelection(bool pressed) override;
    void setupTitleTextColor();

    const std::shared_ptr<ui::GradientLayer>& backgroundGradient() const { return _backgroundGradient; }

    explicit KRArticleTableCell(const std::string& reuseIdentifier);

protected:
    void willLoadImage() override { setupCell(); }
    void imageLoaded(const std::shared_ptr<gfx::Image>& image, bool fromCache) override;

private:
    void setGradientResting(bool resting);

    std::shared_ptr<ui::GradientLayer> _backgroundGradient = ui::GradientLayer::layer();
    bool _constructed = false;
};
