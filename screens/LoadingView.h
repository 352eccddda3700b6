#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

// The copy of the launch image, with a turning wheel and a line of text, that the article
// list lays over itself during its very first load. The picture follows the device: the
// tablet's landscape or portrait launch image, the phone's one image whatever its screen.
// Main thread only.
class LoadingView : public ui::View {
public:
    // The launch view with its wheel turning and an empty text line.
    static std::shared_ptr<LoadingView> initWithFrame(const gfx::Rect& frame);
    explicit LoadingView(const gfx::Rect& frame = {});
    ~LoadingView() override;

    const std::shared_ptr<ui::Label>& textField() const { return _textField; }
    void setTextField(std::shared_ptr<ui::Label> label) { _textField = std::move(label); }
    const std::shared_ptr<ui::ImageView>& imageView() const { return _imageView; }
    const std::shared_ptr<ui::ActivityIndicatorView>& wheel() const { return _wheel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> _imageView;
    std::shared_ptr<ui::ActivityIndicatorView> _wheel;
    std::shared_ptr<ui::Label> _textField;
};
