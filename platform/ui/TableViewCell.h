#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class ImageView;
class Label;

// The values are those phones use.
enum class TableViewCellStyle { Default = 0, Subtitle = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

// Where a cell of a grouped table stands in its section, which decides its rounded ends.
enum class TableViewCellGroupPosition { None, Top, Middle, Bottom, Single };

// One row of a table. Its own views, back to front: the background view, the selected
// background view (shown while the cell is selected or highlighted, unless the selection
// style is none), the content view with the image view and the labels of its style, the
// accessory and the separator line that its table asks for. The cell's own drawRect
// paints beneath all of them. Subclasses put their views into the content view, which a
// disclosure indicator narrows and the separator shortens. Touches the cell does not
// handle go on to its table, which highlights and selects the row; subclasses that
// override the touch operations call these. Made as a shared object; main thread only.
class TableViewCell : public View {
public:
    // Padding of the labels and the image in the content view, and room of the accessory.
    static constexpr double padding = 10;
    static constexpr double accessoryWidth = 33;

    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return _style; }
    const std::string& reuseIdentifier() const { return _reuseIdentifier; }

    const std::shared_ptr<View>& contentView();
    // Made on first use, inside the content view.
    std::shared_ptr<Label> textLabel();
    // Only the subtitle style has one; null otherwise.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    const std::shared_ptr<View>& backgroundView() const { return _backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // The default one is made when the cell is first highlighted.
    const std::shared_ptr<View>& selectedBackgroundView() const { return _selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    TableViewCellAccessoryType accessoryType() const { return _accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    TableViewCellSelectionStyle selectionStyle() const { return _selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return _selected; }
    // Overrides repeat the default of `animated`.
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called by the table when it hands the cell out again from its reuse queue: the
    // selection and highlight go and the alpha comes back to 1.
    virtual void prepareForReuse();

    // Set by the table that shows the cell.
    void setSeparator(TableViewCellSeparatorStyle style, gfx::Color color);
    void setGroupPosition(TableViewCellGroupPosition position);
    TableViewCellGroupPosition groupPosition() const { return _groupPosition; }

    void layoutSubviews() override;
    // A grouped table's cell paints its rounded segment of the group.
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void showSelection(bool animated);
    void layoutLabels(const gfx::Rect& content);
    // Puts the cell's own views in their order among its subviews.
    void arrangeSubviews();

    TableViewCellStyle _style;
    std::string _reuseIdentifier;
    std::shared_ptr<View> _contentView;
    std::shared_ptr<Label> _textLabel;
    std::shared_ptr<Label> _detailTextLabel;
    std::shared_ptr<ImageView> _imageView;
    std::shared_ptr<View> _backgroundView;
    std::shared_ptr<View> _selectedBackgroundView;
    std::shared_ptr<View> _accessoryView;
    std::shared_ptr<View> _separatorView;
    TableViewCellAccessoryType _accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle _selectionStyle = TableViewCellSelectionStyle::Blue;
    TableViewCellSeparatorStyle _separatorStyle = TableViewCellSeparatorStyle::None;
    gfx::Color _separatorColor = gfx::Color::grey(0.88);
    TableViewCellGroupPosition _groupPosition = TableViewCellGroupPosition::None;
    bool _selected = false;
    bool _highlighted = false;
};

} // namespace ui
