#pragma once
// The lines of the output list: appended in arrival order, never sorted, kept until cleared.
// A flat vector behind a list view with uniform item sizes, so a long session of results
// (a hundred thousand lines and more) stays cheap to add to and to scroll.

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace corvane {

class COutputListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Append(const QString& line);
    void Clear();
    // The line as it was added (and logged); the list shows it as DisplayText.
    const QString& Line(int row) const { return m_lines[static_cast<std::size_t>(row)]; }
    static QString DisplayText(const QString& line);

  private:
    std::vector<QString> m_lines;
};

}  // namespace corvane
