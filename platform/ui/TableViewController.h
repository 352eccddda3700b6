#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {

// A controller whose view is a table of the screen's size, with the controller as the
// table's data source and delegate. The table asks for its data when it is first laid
// out; every appearance deselects the selected row (animated) unless told not to. Made as a
// shared object; main thread only.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle tableViewStyle() const { return _style; }
    // The view, loaded on first use.
    std::shared_ptr<TableView> tableView();
    void setTableView(std::shared_ptr<TableView> tableView);
    bool clearsSelectionOnViewWillAppear() const { return _clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool clears) { _clearsSelection = clears; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView&, int) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override { return nullptr; }

private:
    // A table made inside the constructor cannot name the controller yet; it is connected
    // as soon as it can be.
    void connect(TableView& tableView);

    TableViewStyle _style;
    bool _clearsSelection = true;
};

} // namespace ui
