/*
 * Shows the rows and sections that a data source describes, holding cells just for the rows near
 * view. Changes of source, delegate or row height and scrolling mark what is stale and ask for
 * layout. A reload then measures all heights into the geometry, and tiling compares the rows in
 * view with the cells held, queues those no longer needed and asks for the missing ones. Batched
 * updates renumber the held views and swap the geometry before animating. The selection and the
 * touched row are index paths, so whatever renumbers rows must translate or clear them.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/SubviewSlot.h"
#include "platform/ui/TableViewTitleView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Heights for grouped sections when the delegate gives none: a titled header, a titled footer, and
// the gap that stands in for an untitled one.
constexpr double groupedTitleHeaderHeight = 46;
constexpr double groupedTitleFooterHeight = 36;
constexpr double groupedSpacing = 10;

} // namespace

TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , _style(style)
{
    // A list bounces even when it is short, so that it can always be pulled.
    setAlwaysBounceVertical(true);
    setClipsToBounds(true);
    if (style == TableViewStyle::Grouped) {
        setBackgroundColor(gfx::Color(0.77, 0.8, 0.85));
        _separatorColor = gfx::Color::grey(0.67);
    } else {
        setBackgroundColor(gfx::Color::white());
    }
}

TableView::~TableView() = default;

// The reload waits for the next layout or the first question about rows, so setting the source and
// the delegate one after the other measures once.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    _dataSource = std::move(dataSource);
    _needsReload = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    // The scroll view keeps its own reference for scrolling; the table's copy answers for heights,
    // section views and selection, so a new delegate means measuring again.
    ScrollView::setDelegate(delegate);
    _delegate = std::move(delegate);
    _needsReload = true;
    setNeedsLayout();
}

// The height is sanitised before the comparison, so an equal result costs no reload. It applies to
// rows for which the delegate gives no height.
void TableView::setRowHeight(double height)
{
    height = TableViewGeometry::sanitizedHeight(height);
    if (height == _rowHeight)
        return;
    _rowHeight = height;
    _needsReload = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    if (style == _separatorStyle)
        return;
    _separatorStyle = style;
    // Heights do not depend on separators, so the cells in view are changed directly without a
    // reload; later cells get the style in configure.
    for (const auto& [path, cell] : _visibleCells)
        cell->setSeparator(_separatorStyle, _separatorColor);
}

void TableView::setSeparatorColor(gfx::Color color)
{
    if (color == _separatorColor)
        return;
    _separatorColor = color;
    for (const auto& [path, cell] : _visibleCells)
        cell->setSeparator(_separatorStyle, _separatorColor);
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (!replaceSubviewInSlot(_backgroundView, std::move(view)))
        return;
    if (_backgroundView) {
        _backgroundView->setFrame(bounds());
        // Index 0 keeps the view behind everything else; cellInsertionIndex counts on this and
        // puts cells from index 1.
        insertSubviewAtIndex(_backgroundView, 0);
    }
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (!replaceSubviewInSlot(_tableHeaderView, std::move(view)))
        return;
    if (_tableHeaderView)
        addSubview(_tableHeaderView);
    updateContentSize();
    // The header's height is the origin of all sections, so the cells in view must be placed
    // again. A footer comes after the last section and moves no row.
    _needsTile = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (!replaceSubviewInSlot(_tableFooterView, std::move(view)))
        return;
    if (_tableFooterView)
        addSubview(_tableFooterView);
    updateContentSize();
    setNeedsLayout();
}

int TableView::numberOfSections()
{
    reloadIfNeeded();
    return _geometry.sectionCount();
}

int TableView::numberOfRowsInSection(int section)
{
    reloadIfNeeded();
    return _geometry.rowCount(section);
}

// Builds a new geometry without touching the current one, so that applyUpdates can compare the
// two. The delegate's heights win over the defaults, negative counts are taken as zero, and a
// table without a source gets an empty geometry.
TableViewGeometry TableView::measure()
{
    TableViewGeometry geometry;
    auto source = dataSource();
    if (!source)
        return geometry;
    auto delegate = this->delegate();
    int count = std::max(0, source->numberOfSectionsInTableView(*this));
    bool grouped = _style == TableViewStyle::Grouped;
    std::vector<double> rowHeights;
    for (int s = 0; s < count; ++s) {
        auto header = delegate ? delegate->heightForHeaderInSection(*this, s) : std::nullopt;
        if (!header) {
            bool titled = source->titleForHeaderInSection(*this, s).has_value();
            // For example, a grouped section with a header title, three rows of 44 and no footer
            // title is recorded as 46, three times 44 and 10.
            header = grouped ? (titled ? groupedTitleHeaderHeight : groupedSpacing) : (titled ? plainTitleHeight : 0);
        }
        int rows = std::max(0, source->numberOfRowsInSection(*this, s));
        rowHeights.clear();
        for (int r = 0; r < rows; ++r) {
            auto height = delegate ? delegate->heightForRowAtIndexPath(*this, IndexPath::indexPathForRow(r, s)) : std::nullopt;
            rowHeights.push_back(height.value_or(_rowHeight));
        }
        auto footer = delegate ? delegate->heightForFooterInSection(*this, s) : std::nullopt;
        if (!footer) {
            bool titled = source->titleForFooterInSection(*this, s).has_value();
            footer = grouped ? (titled ? groupedTitleFooterHeight : groupedSpacing) : (titled ? plainTitleHeight : 0);
        }
        geometry.appendSection(*header, rowHeights, *footer);
    }
    return geometry;
}

// The geometry counts from the top of the first section. This height must be added to turn its
// values into table coordinates, and subtracted from a table coordinate before asking the
// geometry.
double TableView::sectionsOrigin() const
{
    return _tableHeaderView ? _tableHeaderView->frame().height() : 0;
}

double TableView::sectionsHeight() const
{
    return _geometry.height();
}

void TableView::updateContentSize()
{
    double footer = _tableFooterView ? _tableFooterView->frame().height() : 0;
    gfx::Size size(bounds().width(), sectionsOrigin() + sectionsHeight() + footer);
    // Each layout comes through here, so an unchanged size is not set again.
    if (size != contentSize())
        setContentSize(size);
}

void TableView::keepOffsetWithinContent()
{
    // Content that became shorter than the place scrolled to brings the end into view, as
    // long as no finger or motion holds the offset.
    if (isDragging() || isDecelerating())
        return;
    gfx::Point offset = contentOffset();
    double maximum = maximumContentOffset().y;
    if (offset.y > maximum)
        setContentOffset({offset.x, maximum});
}

void TableView::reloadIfNeeded()
{
    if (_needsReload)
        reloadData();
}

// Starts afresh from the source: pending updates and the selection are dropped, and cells return
// to the reuse queues before measuring, since their index paths belong to the old geometry. New
// cells come with the next tiling.
void TableView::reloadData()
{
    // Holds the table while the source and delegate are called, as either may let go of its last
    // owner.
    auto keep = weak_from_this().lock();
    // Cleared before measuring, because a source that asks the table for its counts in the middle
    // would otherwise start another reload inside this one.
    _needsReload = false;
    _updates = {};
    dropAllViews();
    _selected.reset();
    _geometry = measure();
    updateContentSize();
    keepOffsetWithinContent();
    _needsTile = true;
    setNeedsLayout();
}

void TableView::dropAllViews()
{
    auto cells = std::move(_visibleCells);
    // A map that has been moved from is in an unspecified state; clearing makes it surely empty.
    _visibleCells.clear();
    for (const auto& [path, cell] : cells)
        enqueue(cell);
    for (auto* views : {&_visibleHeaders, &_visibleFooters}) {
        auto dropped = std::move(*views);
        views->clear();
        for (const auto& [section, view] : dropped)
            view->removeFromSuperview();
    }
    _touched.reset();
}

double TableView::rowInset() const
{
    return _style == TableViewStyle::Grouped ? groupedInset : 0;
}

// Takes the index path on trust: callers must have checked it against the geometry or obtained it
// from there. The width stops at zero when the table is narrower than its two insets.
gfx::Rect TableView::rowRect(const IndexPath& indexPath) const
{
    const TableViewSection& section = _geometry.section(indexPath.section());
    double inset = rowInset();
    return gfx::Rect(inset, sectionsOrigin() + section.rowTops[size_t(indexPath.row())],
        std::max(0.0, bounds().width() - 2 * inset), section.rowHeights[size_t(indexPath.row())]);
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    reloadIfNeeded();
    if (!_geometry.contains(indexPath))
        return gfx::Rect();
    return rowRect(indexPath);
}

// Where a section's header or footer stands, either at its natural place or, when pinned in a
// plain table, held at the edge of the visible area as long as its section is there. Grouped
// tables ignore the pinning.
gfx::Rect TableView::supplementaryRect(int index, bool header, bool pinned) const
{
    const TableViewSection& section = _geometry.section(index);
    double origin = sectionsOrigin();
    double height = header ? section.header : section.footer;
    double y = origin + (header ? section.top : section.rowsBottom());
    if (pinned && _style == TableViewStyle::Plain) {
        gfx::Rect visible = bounds();
        if (header) {
            double visibleTop = visible.minY() + contentInset().top;
            // With the origin at 0 and a 22 point header on a section from 0 to 200, a visible top
            // of 100 puts the header at 100; at 190 it stops at 178, pushed out by the section's
            // end.
            y = std::max(y, std::min(visibleTop, origin + section.bottom() - height));
        } else {
            double visibleBottom = visible.maxY() - contentInset().bottom;
            // The mirror image: the footer rises to the visible bottom but not above the top of
            // its section's rows.
            y = std::min(y, std::max(visibleBottom - height, origin + section.rowsTop()));
        }
    }
    return gfx::Rect(0, y, bounds().width(), height);
}

gfx::Rect TableView::rectForHeaderInSection(int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= _geometry.sectionCount())
        return gfx::Rect();
    return supplementaryRect(section, true, false);
}

gfx::Rect TableView::rectForFooterInSection(int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= _geometry.sectionCount())
        return gfx::Rect();
    return supplementaryRect(section, false, false);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point)
{
    reloadIfNeeded();
    auto path = _geometry.rowAt(point.y - sectionsOrigin());
    if (!path)
        return std::nullopt;
    gfx::Rect row = rowRect(*path);
    // In a grouped table the margins beside the rows belong to no row, though the geometry matched
    // the height.
    if (point.x < row.minX() || point.x >= row.maxX())
        return std::nullopt;
    return path;
}

// The reload comes first because the footer's place depends on the sections' height. Header and
// footer are stretched to the table's width but keep their own heights, and the content size is
// settled after both, before tiling.
void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    reloadIfNeeded();
    gfx::Rect box = bounds();
    // The bounds move with the scroll offset, so following them keeps the background still behind
    // the scrolling rows.
    if (_backgroundView)
        _backgroundView->setFrame(box);
    if (_tableHeaderView)
        _tableHeaderView->setFrame(gfx::Rect(0, 0, box.width(), _tableHeaderView->frame().height()));
    if (_tableFooterView) {
        _tableFooterView->setFrame(
            gfx::Rect(0, sectionsOrigin() + sectionsHeight(), box.width(), _tableFooterView->frame().height()));
    }
    updateContentSize();
    tile();
}

void TableView::contentOffsetDidChange(gfx::Point previous)
{
    ScrollView::contentOffsetDidChange(previous);
    // Only marks the tiling as stale, so several offset changes before a layout cost one tiling.
    _needsTile = true;
    setNeedsLayout();
}

// Lets questions about visible cells be answered for the current offset without waiting for a
// layout.
void TableView::tileIfNeeded()
{
    reloadIfNeeded();
    if (_needsTile)
        tile();
}

size_t TableView::cellInsertionIndex() const
{
    // Cells stay behind the headers, the table's own header and footer and whatever else
    // rides on the table; only the background view is further back.
    return _backgroundView && _backgroundView->superview().get() == this ? 1 : 0;
}

// Brings the held views in line with the visible area: cells out of view go to the queues, missing
// ones are made, then headers and footers follow. With placeAll, cells already held are configured
// and placed again; applyUpdates passes false so that they keep their old frames for the animation
// to start from.
void TableView::tile(bool placeAll)
{
    // A data source asked for a cell may ask the table about its rows.
    if (_tiling)
        return;
    _tiling = true;
    _needsTile = false;
    auto keep = weak_from_this().lock();
    gfx::Rect visible = bounds();
    double origin = sectionsOrigin();
    // The search below needs these paths in ascending order.
    auto wanted = _geometry.rowsIn(visible.minY() - origin, visible.maxY() - origin);
    // While an update animation runs, rows sliding out of view must keep their cells; the last
    // completion asks for a tiling that removes them.
    if (_runningUpdateAnimations == 0) {
        for (auto it = _visibleCells.begin(); it != _visibleCells.end();) {
            if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                ++it;
                continue;
            }
            if (_touched == it->first)
                _touched.reset();
            // The copy keeps the cell alive once the erase has destroyed the map's entry.
            auto cell = it->second;
            it = _visibleCells.erase(it);
            enqueue(cell);
        }
    }
    for (const auto& path : wanted) {
        auto found = _visibleCells.find(path);
        if (found != _visibleCells.end()) {
            if (placeAll) {
                // Cells that lay themselves out on every frame change hear only real moves.
                configure(*found->second, path);
                gfx::Rect rect = rowRect(path);
                if (found->second->frame() != rect)
                    found->second->setFrame(rect);
            }
            continue;
        }
        auto cell = makeCell(path);
        configure(*cell, path);
        cell->setFrame(rowRect(path));
        // A reused cell may still carry another row's selection. With nothing selected, the empty
        // optional equals no path, so the cell is cleared.
        if (cell->isSelected() != (_selected == path))
            cell->setSelected(_selected == path, false);
        insertSubviewAtIndex(cell, cellInsertionIndex());
        _visibleCells[path] = cell;
    }
    tileSupplementaries(true);
    tileSupplementaries(false);
    _tiling = false;
}

// Yields a cell in all cases, so tiling need not handle a missing one; a source that gives none is
// logged.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath)
{
    auto source = dataSource();
    auto cell = source ? source->cellForRowAtIndexPath(*this, indexPath) : nullptr;
    if (!cell) {
        foundation::log("TableView: no cell for row {}; showing an empty one", indexPath.description());
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    }
    // A data source that keeps its own cells may hand back one that waits in the queue;
    // it must not be handed out a second time.
    if (auto queue = _reusableCells.find(cell->reuseIdentifier()); queue != _reusableCells.end())
        std::erase(queue->second, cell);
    return cell;
}

// Sets what depends on the table and not on the row's content. The group position follows from the
// section's row count, so cells already in view need this again after updates: the bottom row
// becomes a middle one when a row is added below it.
void TableView::configure(TableViewCell& cell, const IndexPath& indexPath)
{
    cell.setSeparator(_separatorStyle, _separatorColor);
    if (_style != TableViewStyle::Grouped)
        return;
    size_t rows = size_t(_geometry.rowCount(indexPath.section()));
    size_t row = size_t(indexPath.row());
    TableViewCellGroupPosition position = rows == 1 ? TableViewCellGroupPosition::Single
        : row == 0                                 ? TableViewCellGroupPosition::Top
        : row + 1 == rows                          ? TableViewCellGroupPosition::Bottom
                                                   : TableViewCellGroupPosition::Middle;
    cell.setGroupPosition(position);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell)
{
    cell->removeFromSuperview();
    // A cell without a reuse identifier could not be asked for again, so the table just lets go of
    // it.
    if (!cell->reuseIdentifier().empty())
        _reusableCells[cell->reuseIdentifier()].push_back(cell);
}

// Takes the cell queued last and removes it from the queue, so no other row can get it. Null tells
// the source to make a new cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto found = _reusableCells.find(identifier);
    if (found == _reusableCells.end() || found->second.empty())
        return nullptr;
    auto cell = found->second.back();
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Does for headers or footers what tile does for cells, with pinned places, keyed by section.
// Views already held are moved at each pass, since pinned ones shift as the table scrolls.
void TableView::tileSupplementaries(bool header)
{
    auto& views = header ? _visibleHeaders : _visibleFooters;
    gfx::Rect visible = bounds();
    double origin = sectionsOrigin();
    std::map<int, gfx::Rect> wanted;
    for (size_t s = 0; s < _geometry.sections().size(); ++s) {
        const TableViewSection& section = _geometry.sections()[s];
        // A pinned header or footer stays within its own section, so a section out of view can be
        // passed over before its place is worked out.
        if (origin + section.bottom() < visible.minY() || origin + section.top > visible.maxY())
            continue;
        gfx::Rect rect = supplementaryRect(int(s), header, true);
        // A height of zero gives no view at all, which is how a delegate can leave a header or
        // footer out.
        if (rect.height() > 0 && rect.maxY() > visible.minY() && rect.minY() < visible.maxY())
            wanted[int(s)] = rect;
    }
    if (_runningUpdateAnimations == 0) {
        for (auto it = views.begin(); it != views.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            auto view = it->second;
            it = views.erase(it);
            view->removeFromSuperview();
        }
    }
    for (const auto& [section, rect] : wanted) {
        auto found = views.find(section);
        if (found == views.end()) {
            auto view = makeSupplementary(section, header);
            // Nothing is remembered about a section without a view, so the delegate and source are
            // asked again at the next tiling.
            if (!view)
                continue;
            found = views.emplace(section, view).first;
            // Added on top of the subviews, while cells are inserted near the bottom, so rows
            // scroll beneath a pinned header.
            addSubview(view);
        }
        found->second->setFrame(rect);
    }
}

// The delegate's own view comes first, then a title view made from the source's title; null when
// neither offers anything.
std::shared_ptr<View> TableView::makeSupplementary(int section, bool header)
{
    if (auto delegate = this->delegate()) {
        auto view = header ? delegate->viewForHeaderInSection(*this, section) : delegate->viewForFooterInSection(*this, section);
        if (view)
            return view;
    }
    auto source = dataSource();
    if (!source)
        return nullptr;
    auto title = header ? source->titleForHeaderInSection(*this, section) : source->titleForFooterInSection(*this, section);
    if (!title)
        return nullptr;
    return std::make_shared<TableViewTitleView>(*title, _style, header);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    tileIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(_visibleCells.size());
    // The map gives the cells in index path order. During an update animation it may also hold
    // rows that have left the visible area.
    for (const auto& [path, cell] : _visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    tileIfNeeded();
    std::vector<IndexPath> paths;
    paths.reserve(_visibleCells.size());
    for (const auto& [path, cell] : _visibleCells)
        paths.push_back(path);
    return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    tileIfNeeded();
    auto found = _visibleCells.find(indexPath);
    return found == _visibleCells.end() ? nullptr : found->second;
}

// Compares by identity among the held cells, so a cell that is queued or fading away has no index
// path here.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    if (!cell)
        return std::nullopt;
    for (const auto& [path, visible] : _visibleCells) {
        if (visible.get() == cell)
            return path;
    }
    return std::nullopt;
}

// Selecting from code does not tell the delegate; touchesEnded does that. A row out of view may be
// selected too: tile gives its cell the selected state once it is made.
void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position)
{
    reloadIfNeeded();
    if (!_geometry.contains(indexPath))
        return;
    if (_selected && *_selected != indexPath)
        deselectRowAtIndexPath(*_selected, animated);
    _selected = indexPath;
    if (auto found = _visibleCells.find(indexPath); found != _visibleCells.end())
        found->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    if (_selected == indexPath)
        _selected.reset();
    if (auto found = _visibleCells.find(indexPath); found != _visibleCells.end())
        found->second->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    reloadIfNeeded();
    if (!_geometry.contains(indexPath)) {
        foundation::log("TableView: no row {} to scroll to", indexPath.description());
        return;
    }
    // The limits used at the end come from the content size, which must therefore match the
    // current geometry first.
    updateContentSize();
    gfx::Rect row = rowRect(indexPath);
    gfx::Rect visible = bounds();
    const gfx::EdgeInsets& inset = contentInset();
    gfx::Point offset = contentOffset();
    // The two offsets that put the row against the top or bottom inset. A row from 600 to 644 in a
    // table 400 high with a bottom inset of 50 needs the offset 644 - 400 + 50 = 294.
    double top = row.minY() - inset.top;
    double bottom = row.maxY() - visible.height() + inset.bottom;
    double y = offset.y;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = top;
        break;
    case TableViewScrollPosition::Middle:
        y = row.midY() - visible.height() / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = bottom;
        break;
    // Without a position the table moves as little as needed, and not at all when the row is
    // already clear of both insets.
    case TableViewScrollPosition::None:
        if (row.minY() < visible.minY() + inset.top)
            y = top;
        else if (row.maxY() > visible.maxY() - inset.bottom)
            y = bottom;
        break;
    }
    // Rows near either end may not reach the asked position, because the offset stays within the
    // scrolling limits.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != offset.y)
        setContentOffset({offset.x, y}, animated);
}

std::shared_ptr<TableViewCell> TableView::cellAtTouch(const TouchSet& touches) const
{
    // The row whose cell holds the touched view: a touch on a header, or on anything else
    // that rides on the table, selects nothing beneath it.
    if (touches.empty())
        return nullptr;
    // Climbs from the touched view to the table's direct child. That child must be a cell still
    // held for a row, which rules out cells that are fading away after an update.
    for (auto view = touches.front()->view(); view; view = view->superview()) {
        if (view->superview().get() != this)
            continue;
        auto cell = std::dynamic_pointer_cast<TableViewCell>(view);
        if (!cell || !indexPathForCell(cell.get()))
            return nullptr;
        gfx::Point point = touches.front()->locationInView(this);
        // The touch keeps the view it is attached to, so the finger's present position is checked
        // as well; touchesEnded relies on this to notice a finger that slid off the row.
        return cell->frame().contains(point) ? cell : nullptr;
    }
    return nullptr;
}

// A touch on a row is kept by the table and any other goes to the scroll view. The touched path
// records the choice, and the later touch handlers look at it first.
void TableView::touchesBegan(const TouchSet& touches, const Event* event)
{
    auto cell = cellAtTouch(touches);
    if (!cell) {
        ScrollView::touchesBegan(touches, event);
        return;
    }
    _touched = indexPathForCell(cell.get());
    // Window coordinates, so that the distance measured later is the finger's own, even if the
    // content scrolls beneath it.
    _touchStart = touches.front()->locationInWindow();
    cell->setHighlighted(true, false);
}

void TableView::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (!_touched) {
        ScrollView::touchesMoved(touches, event);
        return;
    }
    gfx::Point now = touches.front()->locationInWindow();
    // Beyond this distance the touch no longer counts as a tap, and the row loses its highlight
    // without being selected.
    if (std::hypot(now.x - _touchStart.x, now.y - _touchStart.y) > tapSlop)
        releaseTouchedRow();
}

void TableView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (!_touched) {
        ScrollView::touchesEnded(touches, event);
        return;
    }
    // The delegate may let go of the table.
    auto keep = weak_from_this().lock();
    IndexPath path = *_touched;
    // The path is copied and cleared before anything is called, so the touch is over even if the
    // delegate reloads the table.
    _touched.reset();
    auto found = _visibleCells.find(path);
    if (found == _visibleCells.end())
        return;
    auto cell = found->second;
    cell->setHighlighted(false, false);
    if (cellAtTouch(touches) != cell)
        return;
    if (_selected && *_selected != path)
        deselectRowAtIndexPath(*_selected, false);
    _selected = path;
    cell->setSelected(true, false);
    // Told last, when the selection is complete, so the delegate may deselect the row or reload
    // from within the call.
    if (auto delegate = this->delegate())
        delegate->didSelectRowAtIndexPath(*this, path);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (!_touched) {
        ScrollView::touchesCancelled(touches, event);
        return;
    }
    releaseTouchedRow();
}

void TableView::releaseTouchedRow()
{
    if (!_touched)
        return;
    auto found = _visibleCells.find(*_touched);
    _touched.reset();
    if (found != _visibleCells.end())
        found->second->setHighlighted(false, false);
}

void TableView::beginUpdates()
{
    // A table that never asked for its data has nothing to animate from: the updates end
    // in the first reload.
    if (_updateDepth == 0)
        _updatesBeforeFirstLoad = _needsReload;
    ++_updateDepth;
}

// Calls nest and just the outermost one applies the batch; a call without a matching beginUpdates
// is ignored.
void TableView::endUpdates()
{
    if (_updateDepth == 0)
        return;
    if (--_updateDepth > 0)
        return;
    // The batch is taken out before it is applied, because measuring calls the source and
    // delegate; changes recorded from there start a new batch.
    TableViewUpdates updates = std::move(_updates);
    _updates = {};
    if (_updatesBeforeFirstLoad) {
        _updatesBeforeFirstLoad = false;
        reloadData();
        return;
    }
    applyUpdates(updates);
}

// Wraps a change in its own begin and end. On its own it takes the depth from 0 to 1 and back and
// is applied at once; inside a batch the depth goes from 1 to 2 and back, and the change waits for
// the outer end.
void TableView::record(TableViewRowAnimation animation, const std::function<void(TableViewUpdates&)>& change)
{
    beginUpdates();
    change(_updates);
    // One fading change makes the whole batch fade.
    if (animation == TableViewRowAnimation::Fade)
        _updates.fade = true;
    endUpdates();
}

// The paths go into a set, so naming a row twice reloads it once.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    record(animation, [&](TableViewUpdates& updates) { updates.reloadedRows.insert(indexPaths.begin(), indexPaths.end()); });
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    record(animation, [&](TableViewUpdates& updates) { updates.insertedRows.insert(indexPaths.begin(), indexPaths.end()); });
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    record(animation, [&](TableViewUpdates& updates) { updates.deletedRows.insert(indexPaths.begin(), indexPaths.end()); });
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation)
{
    record(animation, [&](TableViewUpdates& updates) { updates.insertedSections.insert(sections.begin(), sections.end()); });
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation)
{
    record(animation, [&](TableViewUpdates& updates) { updates.deletedSections.insert(sections.begin(), sections.end()); });
}

// Carries the table from its old geometry to a newly measured one. The source must already hold
// the changed data when this runs. Held views are renumbered or sent away, the new geometry is put
// in place, tiling adds the missing cells, and the animation then moves what was there before.
void TableView::applyUpdates(const TableViewUpdates& updates)
{
    auto self = std::static_pointer_cast<TableView>(weak_from_this().lock());
    auto geometry = measure();
    // Five rows with one inserted and two deleted must now be four. Counts that disagree give no
    // reliable way to follow the rows, so the table reloads without animation.
    if (!updates.matches(_geometry.rowCounts(), geometry.rowCounts())) {
        foundation::log("TableView: the data source's counts do not match the updates; reloading");
        reloadData();
        return;
    }
    // Where each row in view and each header goes; deleted and reloaded rows leave.
    std::vector<std::shared_ptr<View>> leaving;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::set<IndexPath> replaced;
    for (const auto& [path, cell] : _visibleCells) {
        auto moved = updates.newIndexPath(path);
        bool reloaded = updates.reloadedRows.count(path) > 0;
        if (moved && !reloaded) {
            // The cell moves to its new key and keeps its old frame: after an insertion at row 0,
            // the cell of row 3 is held for row 4.
            kept[*moved] = cell;
            continue;
        }
        if (moved)
            replaced.insert(*moved);
        leaving.push_back(cell);
    }
    // Also takes in reloaded rows that had no cell, since they may come into view with this
    // update.
    for (const auto& path : updates.reloadedRows) {
        if (auto moved = updates.newIndexPath(path))
            replaced.insert(*moved);
    }
    // The selection follows its row to the new path, and is lost when the row was deleted or
    // reloaded.
    if (_selected) {
        auto moved = updates.newIndexPath(*_selected);
        _selected = moved && !updates.reloadedRows.count(*_selected) ? moved : std::nullopt;
    }
    _touched.reset();
    for (auto* views : {&_visibleHeaders, &_visibleFooters}) {
        std::map<int, std::shared_ptr<View>> moved;
        for (const auto& [section, view] : *views) {
            if (auto to = updates.newSection(section))
                moved[*to] = view;
            else
                leaving.push_back(view);
        }
        *views = std::move(moved);
    }
    _visibleCells = std::move(kept);
    // Remembers which cells were there before tiling. They are the ones to animate; cells that
    // tiling makes are placed at once.
    std::set<IndexPath> before;
    for (const auto& [path, cell] : _visibleCells)
        before.insert(path);
    // Swapped in before tiling, as tile, rowRect and supplementaryRect all read it.
    _geometry = std::move(geometry);
    updateContentSize();
    keepOffsetWithinContent();

    bool fade = updates.fade;
    // Tells rows that are new or reloaded from old ones that merely come into view as others move;
    // the latter appear without fading.
    auto appears = [&](const IndexPath& path) {
        return replaced.count(path) || updates.insertedRows.count(path) || updates.insertedSections.count(path.section());
    };
    // Without a fade the leaving views go at once, and before the tiling below, so that the source
    // can reuse their cells for the arriving rows.
    if (!fade) {
        for (const auto& view : leaving) {
            if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view))
                enqueue(cell);
            else
                view->removeFromSuperview();
        }
        leaving.clear();
    }
    // Raised before tiling so that it removes nothing. A counter and not a flag, because another
    // update may start while this animation still runs.
    ++_runningUpdateAnimations;
    // Rows that come into view get their cells in place, outside the animation.
    tile(false);
    std::vector<std::shared_ptr<TableViewCell>> arriving;
    for (const auto& [path, cell] : _visibleCells) {
        if (!before.count(path) && fade && appears(path)) {
            cell->setAlpha(0);
            arriving.push_back(cell);
        }
    }
    std::weak_ptr<View> weak = self;
    // The changes refer to local variables, so they must run before this method returns; the
    // completion runs later and carries its own copies.
    View::animateWithDuration(updateDuration, 0, ViewAnimationOptionAllowUserInteraction,
        [&] {
            for (const auto& [path, cell] : _visibleCells) {
                if (!before.count(path))
                    continue;
                // Neighbours may have come or gone, so a grouped cell's position in its section is
                // worked out again.
                configure(*cell, path);
                cell->setFrame(rowRect(path));
            }
            for (auto* views : {&_visibleHeaders, &_visibleFooters}) {
                bool header = views == &_visibleHeaders;
                for (const auto& [section, view] : *views)
                    view->setFrame(supplementaryRect(section, header, true));
            }
            for (const auto& cell : arriving)
                cell->setAlpha(1);
            for (const auto& view : leaving)
                view->setAlpha(0);
        },
        // The animation lives in the leaving views' layers: its completion holds them
        // weakly (the table keeps them as subviews until then).
        [weak, fading = std::vector<std::weak_ptr<View>>(leaving.begin(), leaving.end())](bool) {
            auto table = std::static_pointer_cast<TableView>(weak.lock());
            if (!table)
                return;
            --table->_runningUpdateAnimations;
            // Leaving cells are queued only now, since one queued earlier could be handed out for
            // another row while it still fades.
            for (const auto& faded : fading) {
                auto view = faded.lock();
                if (!view)
                    continue;
                if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view))
                    table->enqueue(cell);
                else
                    view->removeFromSuperview();
            }
            // Tiling kept everything while the animation ran; this pass removes what has ended up
            // out of view.
            table->_needsTile = true;
            table->setNeedsLayout();
        });
}

} // namespace ui
