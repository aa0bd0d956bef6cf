#include "form/OutputListModel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QStyle>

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

QString COutputListModel::MarkWord(LineMark mark) {
    switch (mark) {
        case LineMark::kFault:
            return QStringLiteral("[FAULT] ");
        case LineMark::kRemark:
            return QStringLiteral("[NOTE] ");
        case LineMark::kGood:
            return QStringLiteral("[OK] ");
        case LineMark::kNone:
            break;
    }
    return {};
}

namespace {

QVariant MarkIcon(LineMark mark) {
    QStyle* style = QApplication::style();
    if (style == nullptr) return {};
    switch (mark) {
        case LineMark::kFault:
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case LineMark::kRemark:
            return style->standardIcon(QStyle::SP_MessageBoxWarning);
        case LineMark::kGood:
            return style->standardIcon(QStyle::SP_DialogApplyButton);
        case LineMark::kNone:
            break;
    }
    return {};
}

QVariant MarkColour(LineMark mark) {
    switch (mark) {
        case LineMark::kFault:
            return QBrush(QColor(0xB0, 0x00, 0x20));
        case LineMark::kRemark:
            return QBrush(QColor(0x8A, 0x5A, 0x00));
        case LineMark::kGood:
            return QBrush(QColor(0x1E, 0x6B, 0x2E));
        case LineMark::kNone:
            break;
    }
    return {};
}

}  // namespace

QVariant COutputListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const LineMark mark = Mark(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return MarkWord(mark) + DisplayText(Line(index.row()));
        case Qt::ToolTipRole:
            return Line(index.row());
        case Qt::DecorationRole:
            return MarkIcon(mark);
        case Qt::ForegroundRole:
            return MarkColour(mark);
        default:
            return {};
    }
}

void COutputListModel::Append(const QString& line, LineMark mark) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.push_back(line);
    m_marks.push_back(static_cast<std::uint8_t>(mark));
    endInsertRows();
}

void COutputListModel::Clear() {
    beginResetModel();
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_marks.clear();
    m_marks.shrink_to_fit();
    endResetModel();
}

}  // namespace corvane
