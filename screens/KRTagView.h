#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <string_view>

// The day tag that heads a day section of the card list: a grey tag picture at the view's
// right edge, 16 points from its top, with a short centred text ("Today", "Yesterday" or a
// date). Main thread only.
class KRTagView : public ui::View {
public:
    static std::shared_ptr<KRTagView> initWithFrame(const gfx::Rect& frame);
    explicit KRTagView(const gfx::Rect& frame = {});

    // The text of a section's tag: the localized "Today" or "Yesterday" for the calendar
    // day of `now` or the one before it in the device's time zone (so a day the clocks
    // change counts once), else the day in the device locale's medium date style; empty
    // for the sticky section or any key that is not a day.
    static std::string titleForSectionKey(std::string_view key, foundation::Date now);

    void setTitle(std::string title) { _titleLabel->setText(std::move(title)); }
    const std::string& title() const { return _titleLabel->text(); }
    const std::shared_ptr<ui::ImageView>& tagBackgroundView() const { return _tagBackgroundView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> _tagBackgroundView;
    std::shared_ptr<ui::Label> _titleLabel;
};
