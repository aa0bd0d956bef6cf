/*
 * Presents each line of the output list to assistive technology as a list item. The factory makes
 * the list's interface for a view; that one creates row interfaces on demand, registers them with
 * Qt and remembers their ids by row number. A row holds no text of its own and asks the view and
 * model each time. Since rows are known by number alone, ForgetRows has to run when lines leave or
 * the numbers would name other lines.
 */
#include "form/OutputListAccessible.h"

#include <QAccessible>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "form/OutputListView.h"

namespace corvane {

namespace {

class CAccessibleOutputRow : public QAccessibleInterface {
  public:
    CAccessibleOutputRow(COutputListView* view, int row) : m_pView(view), m_nRow(row) {}

    // A row can outlive its line or the view. The QPointer turns null when the view is destroyed,
    // and the row count is asked anew on each call.
    bool isValid() const override {
        return m_pView != nullptr && m_pView->model() != nullptr &&
               m_nRow < m_pView->model()->rowCount(m_pView->rootIndex());
    }
    // No QObject stands behind a row, so Qt cannot find its interface through one; child registers
    // it by hand.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_pView != nullptr ? m_pView->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_pView != nullptr ? QAccessible::queryAccessibleInterface(m_pView) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
        // The model answers this role with the text as shown, mark word included.
        return Index().data(Qt::AccessibleTextRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = m_pView->visualRect(Index());
        // visualRect is in viewport coordinates, while accessibility wants screen ones.
        return QRect(m_pView->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QModelIndex index = Index();
        s.selectable = true;
        s.focusable = true;
        s.multiSelectable = true;
        s.extSelectable = true;
        s.selected =
            m_pView->selectionModel() != nullptr && m_pView->selectionModel()->isSelected(index);
        s.focused = m_pView->hasFocus() && m_pView->currentIndex() == index;
        const QRect shown = m_pView->visualRect(index);
        // visualRect gives a place to rows scrolled out of view too; one that misses the
        // viewport's rectangle is offscreen.
        s.offscreen = s.invisible = !m_pView->viewport()->rect().intersects(shown);
        return s;
    }

  private:
    QModelIndex Index() const { return m_pView->model()->index(m_nRow, 0, m_pView->rootIndex()); }

    QPointer<COutputListView> m_pView;
    int m_nRow;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    // Null for other objects lets Qt go on to its other factories.
    if (auto* view = qobject_cast<COutputListView*>(object)) return new CAccessibleOutputList(view);
    return nullptr;
}

}  // namespace

CAccessibleOutputList::CAccessibleOutputList(COutputListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

CAccessibleOutputList::~CAccessibleOutputList() {
    // Qt's cache owns the registered rows and would keep them after the list's interface is gone.
    ForgetRows();
}

void CAccessibleOutputList::Install() {
    QAccessible::installFactory(&Factory);
}

COutputListView* CAccessibleOutputList::View() const {
    return qobject_cast<COutputListView*>(object());
}

int CAccessibleOutputList::childCount() const {
    const COutputListView* view = View();
    if (view == nullptr || view->model() == nullptr) return 0;
    return view->model()->rowCount(view->rootIndex());
}

QAccessibleInterface* CAccessibleOutputList::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    const auto known = m_rows.constFind(index);
    // The same row gives the same interface until ForgetRows, so clients can compare what they are
    // handed.
    if (known != m_rows.constEnd()) return QAccessible::accessibleInterface(*known);
    auto* row = new CAccessibleOutputRow(View(), index);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int CAccessibleOutputList::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) return -1;
    // uniqueId takes a pointer to non-const. The search goes through the rows handed out so far,
    // not through the lines.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (it.value() == id) return it.key();
    }
    return -1;
}

QAccessibleInterface* CAccessibleOutputList::childAt(int x, int y) const {
    const COutputListView* view = View();
    if (view == nullptr) return nullptr;
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    // A point below the last line gives no valid index and so no child.
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* CAccessibleOutputList::focusChild() const {
    const COutputListView* view = View();
    if (view == nullptr || !view->hasFocus() || !view->currentIndex().isValid()) return nullptr;
    return child(view->currentIndex().row());
}

void CAccessibleOutputList::ForgetRows() {
    // The map is emptied before the interfaces are deleted, so it never holds the id of a deleted
    // one.
    const QHash<int, QAccessible::Id> rows = std::exchange(m_rows, {});
    for (QAccessible::Id id : rows) QAccessible::deleteAccessibleInterface(id);
}

}  // namespace corvane
