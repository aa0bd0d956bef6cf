#pragma once
// The view of the output list. Every row is one line of text of the same height, so where a
// row stands follows from its number alone: a new line costs the view the measure of its
// width, once, and nothing for the rows already there, however many. Lines that arrive
// together are laid out in one pass, after the event loop has handled them all.
//
// The user selects lines with the mouse and the keys (Shift and Ctrl extend), Ctrl+A selects
// all, Ctrl+C copies the selected lines as text; the context menu offers the same and the
// actions given to it (Save Output As...).

#include <QAbstractItemView>
#include <QList>

class QAction;

namespace corvane {

class COutputListView : public QAbstractItemView {
    Q_OBJECT

  public:
    explicit COutputListView(QWidget* parent = nullptr);

    // The selected rows as text, in list order, one line each, each ended by a line feed;
    // empty when nothing is selected.
    QString SelectedText() const;
    bool HasSelectedLines() const;
    void CopySelection() const;
    // Actions the context menu shows after Copy and Select All.
    void SetExtraContextActions(const QList<QAction*>& actions) { m_extraActions = actions; }
    // The menu the context menu request would show (built anew each time).
    QMenu* CreateContextMenu();
    int RowHeight() const;

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void reset() override;

  protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

  private:
    int Rows() const;
    int TopRow() const;
    int VisibleRows() const;  // whole rows the viewport shows
    // Rows on the viewport's y coordinate, not clamped to the list.
    int RowAtY(int y) const;
    int RowTop(int row) const;
    int ContentWidth() const;
    void MeasureRows(int first, int last);
    void ForgetAccessibleRows();

    mutable int m_nRowHeight = 0;  // 0: not measured for the current font and style
    int m_nMeasuredRows = 0;       // rows whose width is in m_nTextWidth
    int m_nTextWidth = 0;          // the widest line measured, margins included
    QList<QAction*> m_extraActions;
    bool m_bRemovingRows = false;  // between a removal's announcement and its end
};

}  // namespace corvane
