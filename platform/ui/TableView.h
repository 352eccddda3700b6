#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewGeometry.h"
#include "platform/ui/TableViewUpdates.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;

// The values are those phones use.
enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewRowAnimation { Fade = 0, None = 5 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// What the table shows. A section or row beyond what the data source answered is never
// asked for.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // A null cell shows as an empty row.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    // Drawn by the table in a header (or footer) of its own when the delegate gives no view.
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int /*section*/) { return std::nullopt; }
};

// How the table shows it, and what the reader did; also the table's scroll view
// delegate. Heights left unanswered are the table's own (its row height; a header or
// footer only for a title).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
};

// A scroll view of rows in sections. Only the rows in view have cells: the table asks its
// data source for a cell when a row comes into view and puts the cells of rows that left
// it into a reuse queue per identifier, from which dequeueReusableCellWithIdentifier hands
// them out again (after prepareForReuse). Heights are asked for every row at each reload
// and update, so the content size is always exact. In the plain style the header of the
// section at the top stays pinned there (footers at the bottom) while the section is in
// view; header and footer views are not clipped to their height. In the grouped style the
// rows of a section form an inset rounded group. Made as a shared object; main thread only.
class TableView : public ScrollView {
public:
    static constexpr double defaultRowHeight = 44;
    static constexpr double plainTitleHeight = 22;
    static constexpr double groupedInset = 10;
    static constexpr double updateDuration = 0.3;

    explicit TableView(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return _style; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return _dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return _separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    gfx::Color separatorColor() const { return _separatorColor; }
    void setSeparatorColor(gfx::Color color);
    // Fills the table's bounds behind everything, and does not scroll.
    const std::shared_ptr<View>& backgroundView() const { return _backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Above the first section and below the last, at their own height, which counts in the
    // content size.
    const std::shared_ptr<View>& tableHeaderView() const { return _tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return _tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    // The counts as the table last heard them.
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Asks the data source and the delegate everything again; the selection goes.
    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Updates. Between beginUpdates and endUpdates (which nest) the changes collect; at
    // the outermost endUpdates the table asks for the counts and every height again and
    // animates to them: cells move to their new frames, deleted and reloaded rows fade out,
    // inserted and reloaded ones fade in. Deletions name rows and sections as they were,
    // insertions as they will be. Changes made outside a pair are a pair of their own. A
    // data source whose counts do not match the changes gets a plain reload (logged).
    void beginUpdates();
    void endUpdates();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);

    // The cells of the rows in view, in row order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // Only for a cell of a row in view; null or none otherwise.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // Content coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    gfx::Rect rectForHeaderInSection(int section);
    gfx::Rect rectForFooterInSection(int section);

    std::optional<IndexPath> indexPathForSelectedRow() const { return _selected; }
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // Brings the row to the position (the least move for None), within the content.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    // A finger that wanders off where it came down lets go of the row: a drag the table
    // does not scroll along (sideways) is no tap.
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    // How far a finger may move and still tap a row.
    static constexpr double tapSlop = 10;

protected:
    void contentOffsetDidChange(gfx::Point previous) override;

private:
    void reloadIfNeeded();
    TableViewGeometry measure();
    double sectionsOrigin() const;
    double sectionsHeight() const;
    void updateContentSize();
    void keepOffsetWithinContent();
    // The rectangle of a row the table has (content coordinates).
    gfx::Rect rowRect(const IndexPath& indexPath) const;
    // A section's header or footer; pinned: where it stands in view in the plain style.
    gfx::Rect supplementaryRect(int section, bool header, bool pinned) const;
    double rowInset() const;

    // Gives the rows in view their cells and the sections their headers and footers;
    // `placeAll` also moves the cells that already had one to their rows.
    void tile(bool placeAll = true);
    void tileIfNeeded();
    size_t cellInsertionIndex() const;
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void configure(TableViewCell& cell, const IndexPath& indexPath);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void tileSupplementaries(bool header);
    std::shared_ptr<View> makeSupplementary(int section, bool header);
    void dropAllViews();

    void record(TableViewRowAnimation animation, const std::function<void(TableViewUpdates&)>& change);
    void applyUpdates(const TableViewUpdates& updates);

    std::shared_ptr<TableViewCell> cellAtTouch(const TouchSet& touches) const;
    void releaseTouchedRow();

    TableViewStyle _style;
    std::weak_ptr<TableViewDataSource> _dataSource;
    std::weak_ptr<TableViewDelegate> _delegate;
    double _rowHeight = defaultRowHeight;
    TableViewCellSeparatorStyle _separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color _separatorColor = gfx::Color::grey(0.88);
    std::shared_ptr<View> _backgroundView;
    std::shared_ptr<View> _tableHeaderView;
    std::shared_ptr<View> _tableFooterView;

    bool _needsReload = true;
    bool _needsTile = true;
    bool _tiling = false;
    TableViewGeometry _geometry;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> _visibleCells;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> _reusableCells;
    std::map<int, std::shared_ptr<View>> _visibleHeaders;
    std::map<int, std::shared_ptr<View>> _visibleFooters;
    std::optional<IndexPath> _selected;
    std::optional<IndexPath> _touched;
    gfx::Point _touchStart;

    int _updateDepth = 0;
    bool _updatesBeforeFirstLoad = false;
    TableViewUpdates _updates;
    // While update animations run, rows that left the view keep their cells, so that
    // they slide out instead of vanishing.
    int _runningUpdateAnimations = 0;
};

} // namespace ui
