#include "form/OutputListModel.h"

namespace corvane {

int COutputListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QString COutputListModel::DisplayText(const QString& line) {
    // One row per line: the controller's diagnostic texts begin with a line feed, and a row two
    // lines high would set the height of every row (the items are of uniform size) or show as
    // an elided "...". Line breaks at either end go; inner ones read as a space.
    QString text = line;
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (begin < end && isBreak(text[begin])) ++begin;
    while (end > begin && isBreak(text[end - 1])) --end;
    text = text.mid(begin, end - begin);
    for (QChar& c : text) {
        if (isBreak(c)) c = QLatin1Char(' ');
    }
    return text;
}

QVariant COutputListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return DisplayText(Line(index.row()));
    if (role == Qt::ToolTipRole) return Line(index.row());
    return {};
}

void COutputListModel::Append(const QString& line) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.push_back(line);
    endInsertRows();
}

void COutputListModel::Clear() {
    beginResetModel();
    m_lines.clear();
    m_lines.shrink_to_fit();
    endResetModel();
}

}  // namespace corvane
