#pragma once
// The output list as assistive technology sees it: a list whose items are its lines, each
// read as it shows (a mark's word included), with its place on screen and whether it is
// selected. A line's interface is made when first asked for and let go when the lines change
// as a whole (Clear output, the oldest lines leaving a full list).

#include <QAccessibleWidget>
#include <QHash>

namespace corvane {

class COutputListView;

class CAccessibleOutputList : public QAccessibleWidget {
  public:
    explicit CAccessibleOutputList(COutputListView* view);
    // Makes the output list's views answer with this interface. Once per program is enough.
    static void Install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    // The lines' interfaces made so far go; they are made again when asked for.
    void ForgetRows();

  protected:
    ~CAccessibleOutputList() override;

  private:
    COutputListView* View() const;

    mutable QHash<int, QAccessible::Id> m_rows;
};

}  // namespace corvane
