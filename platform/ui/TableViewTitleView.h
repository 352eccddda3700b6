#pragma once

#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace ui {

class Label;

// The header or footer a table draws for a section title of its data source (it takes
// the touches on it, so they select no row beneath): a grey bar
// with white bold text in the plain style, the group's grey-blue caption in the grouped
// style (centred for a footer).
class TableViewTitleView final : public View {
public:
    TableViewTitleView(const std::string& title, TableViewStyle style, bool header);

    void layoutSubviews() override;

private:
    std::shared_ptr<Label> _label;
    TableViewStyle _style;
};

} // namespace ui
