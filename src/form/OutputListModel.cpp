/*
 * Serves the stored lines to the view and adds a word, an icon and a colour for each line's mark.
 * The text store and the mark queue run side by side: every append, drop and clear changes both,
 * so one row number fits both. Each change is wrapped in the model's begin and end calls, through
 * which the view and its selection follow. Lines are stored as UTF-8 and turned back into QString
 * when asked for.
 */
#include "form/OutputListModel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QStyle>
#include <algorithm>

namespace corvane {

COutputListModel::COutputListModel(int maxLines, QObject* parent)
    : QAbstractListModel(parent), m_nMaxLines(std::clamp(maxLines, 10, kMaxLines)) {}

int COutputListModel::rowCount(const QModelIndex& parent) const {
    // A line has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.Size());
}

QString COutputListModel::DisplayText(const QString& line) {
    // One row per line: the controller's diagnostic texts begin with a line feed, and a row two
    // lines high would not fit the list's rows (all of one height). Line breaks at either end
    // go; inner ones read as a space.
    QString text = line;
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (begin < end && isBreak(text[begin])) ++begin;
    while (end > begin && isBreak(text[end - 1])) --end;
    // "\nError 5\r\n" becomes "Error 5". An inner "\r\n" becomes two spaces, one for each
    // character.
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
    // An invalid QVariant means no icon, and the view then adds no icon width to the line.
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

// The row is not checked here, so it must lie below rowCount(); data() tests it before calling.
QString COutputListModel::Line(int row) const {
    const std::string_view bytes = m_lines.At(static_cast<std::size_t>(row));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString COutputListModel::ShownText(int row) const {
    return MarkWord(Mark(row)) + DisplayText(Line(row));
}

QString COutputListModel::Text(int first, int last) const {
    QString text;
    // Both ends are included; last below first gives an empty text.
    for (int row = first; row <= last; ++row) {
        text += ShownText(row);
        text += QLatin1Char('\n');
    }
    return text;
}

QVariant COutputListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const LineMark mark = Mark(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return ShownText(index.row());
        case Qt::ToolTipRole:
            // The tooltip shows the line as it was added, line breaks included.
            return Line(index.row());
        case Qt::DecorationRole:
            return MarkIcon(mark);
        case Qt::ForegroundRole:
            return MarkColour(mark);
        default:
            return {};
    }
}

void COutputListModel::DropOldest() {
    const int count = m_nMaxLines / 10;
    // Views must hear of the removal while the old rows are still there. With the limit at
    // 5,000,000, rows 0 to 499,999 go.
    beginRemoveRows(QModelIndex(), 0, count - 1);
    m_lines.DropFront(static_cast<std::size_t>(count));
    m_marks.erase(m_marks.begin(), m_marks.begin() + count);
    endRemoveRows();
}

void COutputListModel::Append(const QString& line, LineMark mark) {
    if (rowCount() >= m_nMaxLines) DropOldest();
    // Taken after the drop, which lowers the count: a full list of 10 loses one line and the new
    // one becomes row 9.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // Named so that it outlives the string_view into it; Add copies the bytes.
    const QByteArray bytes = line.toUtf8();
    m_lines.Add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    m_marks.push_back(static_cast<std::uint8_t>(mark));
    endInsertRows();
}

void COutputListModel::Clear() {
    beginResetModel();
    m_lines.Clear();
    m_marks.clear();
    // clear() alone may keep the queue's memory.
    m_marks.shrink_to_fit();
    endResetModel();
}

}  // namespace corvane
