#pragma once
// The lines of the output list: appended in arrival order, never sorted, kept until cleared.
// A flat vector behind a list view with uniform item sizes, so a long session of results
// (a hundred thousand lines and more) stays cheap to add to and to scroll.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/OutputList.h"

namespace corvane {

class COutputListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A marked line shows an icon, a colour and a leading word ("[FAULT]"), so the mark
    // reads without colour too.
    void Append(const QString& line, LineMark mark = LineMark::kNone);
    void Clear();
    // The line as it was added (and logged); the list shows it as DisplayText.
    const QString& Line(int row) const { return m_lines[static_cast<std::size_t>(row)]; }
    static QString DisplayText(const QString& line);
    LineMark Mark(int row) const {
        return static_cast<LineMark>(m_marks[static_cast<std::size_t>(row)]);
    }
    // The word a mark puts before the line ("[FAULT] "), empty for none.
    static QString MarkWord(LineMark mark);

  private:
    std::vector<QString> m_lines;
    std::vector<std::uint8_t> m_marks;  // a LineMark per line, beside it
};

}  // namespace corvane
