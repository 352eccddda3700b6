#pragma once

#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class GradientLayer;
}

class SVGradientButton;

// The comment entry bar of the native comments screen: a text view that grows from one
// line to `maximumNumberOfLines` (3), a Send button on its right, a grey gradient behind
// them, and a wheel in the button's place while a comment is sent. A change of its height
// goes to its owner through the height-changed block, which is handed the layout step so
// that the owner lays itself out in the same step. Made with `initWithFrame`; main thread
// only.
class SVCommentFieldView : public ui::View, public ui::TextViewDelegate {
public:
    // The new text view height and the layout step, which the block must run.
    using HeightChangedBlock = std::function<void(double height, const std::function<void()>& layoutStep)>;

    static std::shared_ptr<SVCommentFieldView> initWithFrame(const gfx::Rect& frame);

    void setHeightChanged(HeightChangedBlock block) { _changedBlock = std::move(block); }

    // 28 points a line plus 10, at least one line and at most the limit: 38, 66 or 94.
    double height() const;
    // The text's height within the text view's width; 0 without text.
    double heightOfText() const;
    uint32_t numberOfLines() const;

    void setupView();
    void layoutSubviews() override;
    void textViewDidChange(ui::TextView& textView) override;

    void resignTextField();
    void textBecomeFirstResponder();

    std::string text() const;
    // Not a change: the Send button keeps its state.
    void setText(std::string text);

    // The sending state: the wheel in place of the Send button, and on a phone the text
    // cannot be edited meanwhile.
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }

    // The Send button's action; the target is held weakly.
    template <typename Target>
    void setTarget(const std::shared_ptr<Target>& target, void (Target::*action)());

    uint32_t maximumNumberOfLines() const { return _maximumNumberOfLines; }
    void setMaximumNumberOfLines(uint32_t lines) { _maximumNumberOfLines = lines; }

    const std::shared_ptr<ui::TextView>& textView() const { return _textView; }
    const std::shared_ptr<SVGradientButton>& sendButton() const { return _sendButton; }
    const std::shared_ptr<ui::ActivityIndicatorView>& wheel() const { return _wheel; }

    explicit SVCommentFieldView(const gfx::Rect& frame);

private:
    gfx::Rect sendButtonRect() const;

    std::shared_ptr<ui::TextView> _textView;
    std::shared_ptr<ui::GradientLayer> _gradientBackground;
    HeightChangedBlock _changedBlock;
    std::shared_ptr<SVGradientButton> _sendButton;
    std::shared_ptr<ui::ActivityIndicatorView> _wheel;
    uint32_t _maximumNumberOfLines = 3;
    bool _loading = false;
    // Counts the changes of the sending state, so that the end of an earlier fade does
    // not undo a later change.
    uint64_t _loadingGeneration = 0;
};

#include "comments/SVGradientButton.h"

template <typename Target>
void SVCommentFieldView::setTarget(const std::shared_ptr<Target>& target, void (Target::*action)())
{
    if (_sendButton)
        _sendButton->setTarget(target, action);
}
