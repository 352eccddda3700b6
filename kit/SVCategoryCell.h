#pragma once

#include "platform/ui/TableViewCell.h"

#include <string>

// A row of the categories list. On a pad, where the list is the dark left panel: a flat
// slate row with light engraved text and two hairlines along its bottom; on a phone, where
// the list sits in a popover: the grey cell picture with dark bold text. Main thread only.
class SVCategoryCell : public ui::TableViewCell {
public:
    SVCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
};
