/*
 * Supplies a table as the controller's view and wires the controller to it as data source and
 * delegate. Both loadView and the table accessors go through connect, so a table that came too
 * early for wiring gets it on a later tableView call. Each appearance uses that accessor too,
 * before it clears the selection.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/Screen.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style)
    : _style(style)
{
}

std::shared_ptr<TableView> TableViewController::tableView()
{
    auto table = std::dynamic_pointer_cast<TableView>(view());
    if (table)
        connect(*table);
    return table;
}

void TableViewController::setTableView(std::shared_ptr<TableView> tableView)
{
    if (tableView)
        connect(*tableView);
    setView(std::move(tableView));
}

void TableViewController::connect(TableView& tableView)
{
    auto self = weak_from_this().lock();
    if (!self)
        return;
    // Only empty roles are filled, so a data source or delegate set elsewhere stays. The pointer
    // shares ownership with the controller but points at its interface part.
    if (!tableView.dataSource())
        tableView.setDataSource(std::shared_ptr<TableViewDataSource>(self, static_cast<TableViewDataSource*>(this)));
    if (!tableView.delegate())
        tableView.setDelegate(std::shared_ptr<TableViewDelegate>(self, static_cast<TableViewDelegate*>(this)));
}

void TableViewController::loadView()
{
    auto table = std::make_shared<TableView>(Screen::main().bounds(), _style);
    table->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    connect(*table);
    setView(table);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto table = tableView();
    if (!table)
        return;
    if (_clearsSelection) {
        if (auto selected = table->indexPathForSelectedRow())
            table->deselectRowAtIndexPath(*selected, animated);
    }
}

} // namespace ui
