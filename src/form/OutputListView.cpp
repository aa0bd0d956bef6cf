/*
 * Shows a long list of lines in rows of one height, so where a row stands is arithmetic and
 * nothing is kept per row. The vertical scroll bar's value is the number of the top row, while the
 * horizontal one counts pixels. New rows only schedule a layout, which measures their widths, sets
 * the scroll bars and repaints what shows. Removals correct the measured count and the scroll
 * position before the rows go. Painting, hit testing and selection turn pixels into rows through
 * RowAtY and back through RowTop.
 */
#include "form/OutputListView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "form/OutputListAccessible.h"
#include "form/OutputListModel.h"
#include "form/QuietScrollBar.h"

namespace corvane {

COutputListView::COutputListView(QWidget* parent) : QAbstractItemView(parent) {
    // The lines as items for assistive technology; the factory serves every list there is.
    static const bool accessible = (CAccessibleOutputList::Install(), true);
    // The initialiser runs Install once, when the first list is made; the variable has no other
    // use.
    static_cast<void>(accessible);
    setVerticalScrollBar(new CQuietScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new CQuietScrollBar(Qt::Horizontal, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // TopRow reads the bar's value as a row number, so this mode and the steps and range set in
    // updateGeometries belong together.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// --- geometry: row n stands at (n - top row) * row height ---------------------------------

int COutputListView::Rows() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

int COutputListView::RowHeight() const {
    // Zero means not measured yet. changeEvent sets it back to zero when the font or the style
    // changes.
    if (m_nRowHeight == 0) {
        // A row of text with a mark's icon: every row gets the height of the taller kind.
        QStyleOptionViewItem option;
        const_cast<COutputListView*>(this)->initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.text = QStringLiteral("Xg");
        const QSize size =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
        // At least 1, because VisibleRows and RowAtY divide by it.
        m_nRowHeight = std::max(1, size.height());
    }
    return m_nRowHeight;
}

int COutputListView::TopRow() const {
    return verticalScrollBar()->value();
}

// Counts whole rows only: 105 pixels at 20 a row give 5, though part of a sixth shows. At least 1,
// so paging moves even in a very low view.
int COutputListView::VisibleRows() const {
    return std::max(1, viewport()->height() / RowHeight());
}

int COutputListView::RowAtY(int y) const {
    const int h = RowHeight();
    // Rounds towards minus infinity, so a point above the first row is above it.
    const int rows = y >= 0 ? y / h : -((-y + h - 1) / h);
    return TopRow() + rows;
}

int COutputListView::RowTop(int row) const {
    // Multiplied in 64 bits, as millions of rows times their height can pass an int. The clamp
    // leaves callers room to add a height or a width without overflow.
    const long long top = static_cast<long long>(row - TopRow()) * RowHeight();
    return static_cast<int>(std::clamp<long long>(top, -(1 << 29), 1 << 29));
}

int COutputListView::ContentWidth() const {
    // Short lines still fill the viewport, so a selected row is coloured across its full width.
    return std::max(m_nTextWidth, viewport()->width());
}

QRect COutputListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return {};
    // Rows out of view get a rectangle too, above or below the viewport; the accessible rows tell
    // from it whether they are offscreen.
    return QRect(-horizontalOffset(), RowTop(index.row()), ContentWidth(), RowHeight());
}

QModelIndex COutputListView::indexAt(const QPoint& point) const {
    // Only y counts: a point to the right of a short line still hits its row.
    const int row = RowAtY(point.y());
    if (model() == nullptr || row < 0 || row >= Rows()) return {};
    return model()->index(row, 0, rootIndex());
}

void COutputListView::setModel(QAbstractItemModel* model) {
    // Cuts everything the old model has connected to this view, the lambda below included.
    if (this->model() != nullptr) disconnect(this->model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    if (model != nullptr) {
        // Ends the state that rowsAboutToBeRemoved began, once the rows are really gone.
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_bRemovingRows = false; });
    }
}

void COutputListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // While old rows leave, the current row moves on to a kept one: the view stays put.
    if (!index.isValid() || m_bRemovingRows) return;
    const int row = index.row();
    const int visible = VisibleRows();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
        case PositionAtTop:
            bar->setValue(row);
            break;
        case PositionAtBottom:
            bar->setValue(row - visible + 1);
            break;
        case PositionAtCenter:
            // Near the start this can be negative; the scroll bar holds any value to its range.
            bar->setValue(row - visible / 2);
            break;
        case EnsureVisible:
            if (row < TopRow()) {
                bar->setValue(row);
            } else if (row >= TopRow() + visible) {
                // Makes the row the last whole one in view: with top row 10 and 5 visible, rows 10
                // to 14 move nothing and row 15 sets the top to 11.
                bar->setValue(row - visible + 1);
            }
            break;
    }
}

int COutputListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int COutputListView::verticalOffset() const {
    // In pixels, unlike the bar's value, and limited because the product can pass an int.
    return static_cast<int>(
        std::min<long long>(static_cast<long long>(TopRow()) * RowHeight(), 1 << 30));
}

bool COutputListView::isIndexHidden(const QModelIndex&) const {
    return false;
}

QModelIndex COutputListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = Rows();
    if (rows == 0) return {};
    const QModelIndex current = currentIndex();
    // Without a current row this is -1, so Down lands on row 0 and Page Down on the last whole row
    // of the first page.
    const int row = current.isValid() ? current.row() : -1;
    int target = row;
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious:
            target = row < 0 ? 0 : row - 1;
            break;
        case MoveDown:
        case MoveNext:
            target = row + 1;
            break;
        case MovePageUp:
            target = row - VisibleRows();
            break;
        case MovePageDown:
            target = row < 0 ? VisibleRows() - 1 : row + VisibleRows();
            break;
        case MoveHome:
            target = 0;
            break;
        case MoveEnd:
            target = rows - 1;
            break;
        case MoveLeft:
        case MoveRight:
            return current;
    }
    // The clamp stops every movement at the ends: Up on the first row and Down on the last stay
    // there.
    return model()->index(std::clamp(target, 0, rows - 1), 0, rootIndex());
}

void COutputListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int rows = Rows();
    if (rows == 0 || selectionModel() == nullptr) return;
    // A drag upwards or to the left can give a rectangle with its corners swapped.
    const QRect r = rect.normalized();
    // A drag past either end reaches the first or last row. The columns of the rectangle are
    // ignored, since rows are selected whole.
    const int first = std::clamp(RowAtY(r.top()), 0, rows - 1);
    const int last = std::clamp(RowAtY(r.bottom()), 0, rows - 1);
    // One range covers all the rows, so a selection of a million lines costs no more to build than
    // one of two.
    const QItemSelection selection(model()->index(first, 0, rootIndex()),
                                   model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion COutputListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int top = TopRow();
    // One row past the whole ones, to take in a last row that shows in part.
    const int bottom = top + VisibleRows();
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        // The range lies wholly above or below the view.
        if (first > last) continue;
        region += QRect(0, RowTop(first), viewport()->width(), (last - first + 1) * RowHeight());
    }
    return region;
}

// --- layout: only the rows that came since the last pass are looked at ---------------------

void COutputListView::MeasureRows(int first, int last) {
    const QFontMetrics metrics(font());
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // An icon takes its own width and margins beside those of the text.
    const int icon = option.decorationSize.width() + margins;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        int width = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + margins;
        if (index.data(Qt::DecorationRole).isValid()) width += icon;
        // The width only grows here; the callers that set m_nMeasuredRows back to zero also set
        // the width to zero.
        m_nTextWidth = std::max(m_nTextWidth, width);
    }
}

void COutputListView::doItemsLayout() {
    const int rows = Rows();
    // Fewer rows than were measured means the count no longer fits the list, so all are measured
    // again.
    if (rows < m_nMeasuredRows) {
        m_nMeasuredRows = 0;
        m_nTextWidth = 0;
    }
    // With 1000 rows measured and 3 more arrived, only rows 1000 to 1002 are looked at.
    const int first = m_nMeasuredRows;
    if (first < rows) MeasureRows(first, rows - 1);
    m_nMeasuredRows = rows;
    updateGeometries();
    // Only new rows that show need painting; a line below the visible rows changes the
    // scroll bar alone.
    if (first == 0) {
        viewport()->update();
    } else if (first < rows && RowTop(first) < viewport()->height()) {
        // One row more than the whole ones covers the row cut off at the bottom; a larger batch of
        // new rows needs no larger area.
        viewport()->update(QRect(0, RowTop(first), viewport()->width(),
                                 std::min(rows - first, VisibleRows() + 1) * RowHeight()));
    }
}

void COutputListView::updateGeometries() {
    const int visible = VisibleRows();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(visible);
    // The largest value puts the last row at the bottom: 100 rows with 20 visible give 0 to 80.
    // When all rows fit, the range is 0 to 0.
    vertical->setRange(0, std::max(0, Rows() - visible));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, m_nTextWidth - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void COutputListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    // Rows added at the end start at or past the measured count, past it when earlier ones still
    // wait for their layout.
    if (start < m_nMeasuredRows) {
        // Not at the end: the rows below moved; measure and paint all again.
        m_nMeasuredRows = 0;
        m_nTextWidth = 0;
    }
    // Delayed, so a burst of appended lines shares one layout pass instead of having one each.
    scheduleDelayedItemsLayout();
}

void COutputListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // Read before anything below can move the bar; the new position is worked out from it.
    const int top = TopRow();
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent != rootIndex()) return;
    // Both ends are included. If rows 0 to 39 leave with the top row at 100, the top becomes 60
    // and shows the same line; with the top at 20 its line leaves too, and the top becomes 0.
    const int count = end - start + 1;
    // The interfaces made so far hold row numbers that will soon mean other lines.
    ForgetAccessibleRows();
    // The widest line measured stays the width: the list may scroll a little further
    // sideways than it needs to, but no row already there is measured again.
    m_nMeasuredRows =
        end < m_nMeasuredRows ? m_nMeasuredRows - count : std::min(m_nMeasuredRows, start);
    // The lines in view stay in view when older ones leave (the list full).
    if (start <= top) verticalScrollBar()->setValue(std::max(start, top - count));
    // From here until the model reports the rows removed, scrollTo does nothing.
    m_bRemovingRows = true;
    viewport()->update();
    scheduleDelayedItemsLayout();
}

void COutputListView::ForgetAccessibleRows() {
    // With no assistive technology at work the query is skipped, as it would create an interface
    // for nothing.
    if (!QAccessible::isActive()) return;
    if (auto* face =
            dynamic_cast<CAccessibleOutputList*>(QAccessible::queryAccessibleInterface(this)))
        face->ForgetRows();
}

void COutputListView::reset() {
    ForgetAccessibleRows();
    // Zeroed before the base class resets, so a layout that follows starts from row 0. Clearing
    // the model comes this way.
    m_nMeasuredRows = 0;
    m_nTextWidth = 0;
    QAbstractItemView::reset();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void COutputListView::scrollContentsBy(int, int) {
    // The vertical value counts rows, not pixels: paint the rows now in view.
    viewport()->update();
}

void COutputListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both the row height and the text widths depend on the font and the style, so the next
        // layout measures every line again.
        m_nRowHeight = 0;
        m_nMeasuredRows = 0;
        m_nTextWidth = 0;
        scheduleDelayedItemsLayout();
    }
    QAbstractItemView::changeEvent(event);
}

// --- painting -----------------------------------------------------------------------------

void COutputListView::paintEvent(QPaintEvent* event) {
    if (model() == nullptr) return;
    QPainter painter(viewport());
    const int rows = Rows();
    const int h = RowHeight();
    // Only the rows the exposed area touches are painted, so the cost depends on the view and not
    // on the list's length. In an empty list last is -1 and the loop does not run.
    const int first = std::max(0, RowAtY(event->rect().top()));
    const int last = std::min(rows - 1, RowAtY(event->rect().bottom()));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state;
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = QRect(-horizontalOffset(), RowTop(row), ContentWidth(), h);
        // Set back for each row, or a selected row's state would carry over to the rows after it.
        option.state = base;
        if (selectionModel() != nullptr && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// --- selection as text, the keys and the context menu -------------------------------------

bool COutputListView::HasSelectedLines() const {
    return selectionModel() != nullptr && selectionModel()->hasSelection();
}

QString COutputListView::SelectedText() const {
    const auto* lines = qobject_cast<const COutputListModel*>(model());
    // Another kind of model gives an empty text, since Text is COutputListModel's own.
    if (lines == nullptr || !HasSelectedLines()) return {};
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    // Ranges come in the order they were selected; the text follows the list.
    std::sort(ranges.begin(), ranges.end());
    QString text;
    int next = 0;  // rows below this are taken (ranges may overlap)
    for (const auto& [top, bottom] : ranges) {
        // Ranges 3 to 6 and 5 to 9 give rows 3 to 6 and then 7 to 9. A range wholly inside an
        // earlier one is skipped and next stays as it is.
        const int first = std::max(top, next);
        if (first > bottom) continue;
        text += lines->Text(first, bottom);
        next = bottom + 1;
    }
    return text;
}

void COutputListView::CopySelection() const {
    // Without a selection the clipboard keeps what it had.
    if (HasSelectedLines()) QGuiApplication::clipboard()->setText(SelectedText());
}

bool COutputListView::event(QEvent* event) {
    // The list's own keys stay its own, as an edit field's do, ahead of the window's
    // shortcuts (the Edit menu's Copy works on edit fields).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting the override makes Qt send the key as an ordinary press: Copy is then
            // taken by keyPressEvent below and Select All by the base class.
            event->accept();
            return true;
        }
    }
    return QAbstractItemView::event(event);
}

void COutputListView::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class, which would copy the current row alone.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

QMenu* COutputListView::CreateContextMenu() {
    auto* menu = new QMenu(this);
    // The menu deletes itself on closing; one that is never shown stays until the view, its
    // parent, is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy"), this, &COutputListView::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    // Judged when the menu is made, so a new one is built for each request.
    copy->setEnabled(HasSelectedLines());
    QAction* all = menu->addAction(tr("Select &All"), this, &QAbstractItemView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(Rows() > 0);
    if (!m_extraActions.isEmpty()) {
        menu->addSeparator();
        // The menu only refers to these actions; deleting it leaves them in place for the next
        // one.
        menu->addActions(m_extraActions);
    }
    return menu;
}

void COutputListView::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once, so the menu has to live on after this call.
    CreateContextMenu()->popup(event->globalPos());
    event->accept();
}

}  // namespace corvane
