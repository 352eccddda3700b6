/*
 * Builds a table row from a switch and two labels and passes each change of the switch on to a
 * delegate. The factory constructs the cell and then registers it as the switch's target; a change
 * runs the action, which reads the switch's state and hands it over together with the cell. Layout
 * places the switch first, because both labels derive their width from its position.
 */
#include "screens/KRSwitchCell.h"

#include "platform/ui/ControlEvents.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

std::shared_ptr<KRSwitchCell> KRSwitchCell::make(ui::TableViewCellStyle style, std::string reuseIdentifier)
{
    auto cell = std::make_shared<KRSwitchCell>(style, std::move(reuseIdentifier));
    // The shared pointer used as target exists only after construction, so a cell built through
    // the constructor alone does not hear its switch.
    cell->_switchView->addTarget(cell, &KRSwitchCell::switched, ui::ControlEventValueChanged);
    return cell;
}

KRSwitchCell::KRSwitchCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , _switchView(std::make_shared<ui::Switch>())
    , _titleLabel(std::make_shared<ui::Label>())
    , _descriptionLabel(std::make_shared<ui::Label>())
{
    _titleLabel->setTextColor(gfx::Color::black());
    _titleLabel->setFont(gfx::Font("Helvetica-Bold", 15));
    _titleLabel->setAdjustsFontSizeToFitWidth(true);
    _titleLabel->setBackgroundColor(gfx::Color::clear());
    _descriptionLabel->setFont(gfx::Font::systemFont(12));
    _descriptionLabel->setNumberOfLines(0);
    _descriptionLabel->setTextColor(gfx::Color::grey(0.5));
    _descriptionLabel->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(_switchView);
    contentView()->addSubview(_titleLabel);
    contentView()->addSubview(_descriptionLabel);
}

void KRSwitchCell::setSelected(bool, bool animated)
{
    // The requested state is dropped and false goes to the base class, whatever the table asks
    // for.
    ui::TableViewCell::setSelected(false, animated);
}

void KRSwitchCell::switched(ui::Control&)
{
    // The delegate is held weakly; if it is unset or gone, the change is not reported.
    if (auto delegate = _delegate.lock())
        delegate->tableCellSwitchEnabled(*this, _switchView->isOn());
}

void KRSwitchCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    gfx::Rect content = contentView()->frame();
    _switchView->setFrame(gfx::Rect(content.width() - 100, (content.height() - 25) / 2, 50, 25));
    double x = _switchView->frame().origin.x;
    gfx::Size size = bounds().size;
    // With cell and content view both 320 wide, x is 220 and each label is 320 - 220 + 50 = 150
    // wide, ending at 160.
    _titleLabel->setFrame(gfx::Rect(10, 0, size.width - x + 50, 45));
    _descriptionLabel->setFrame(gfx::Rect(10, 50, size.width - x + 50, size.height - 52));
}
