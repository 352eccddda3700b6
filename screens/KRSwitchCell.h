#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Control;
class Label;
class Switch;
}
class KRSwitchCell;

// Hears when the reader turns a switch row.
class KRSwitchDelegate {
public:
    virtual ~KRSwitchDelegate() = default;
    virtual void tableCellSwitchEnabled(KRSwitchCell& cell, bool enabled) = 0;
};

// A settings row with a bold title on the left and a switch on the right; it never shows
// as selected. Made by `make`, since the switch reports to the cell. Main thread only.
class KRSwitchCell : public ui::TableViewCell {
public:
    static std::shared_ptr<KRSwitchCell> make(ui::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<KRSwitchDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<KRSwitchDelegate> delegate) { _delegate = std::move(delegate); }
    const std::shared_ptr<ui::Switch>& switchView() const { return _switchView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return _descriptionLabel; }

    void setSelected(bool selected, bool animated) override;
    // The switch's value-changed action.
    void switched(ui::Control& sender);
    void layoutSubviews() override;

    KRSwitchCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

private:
    std::weak_ptr<KRSwitchDelegate> _delegate;
    std::shared_ptr<ui::Switch> _switchView;
    std::shared_ptr<ui::Label> _titleLabel;
    std::shared_ptr<ui::Label> _descriptionLabel;
};
