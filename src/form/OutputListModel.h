#pragma once
// The lines of the output list: appended in arrival order, never sorted, kept until cleared.
// The texts are packed (COutputLineStore) and shown by COutputListView, whose rows are all of
// one height, so a long session of results (a million lines and more) stays cheap to add to,
// to scroll and to keep. The list holds at most kMaxLines: the line that would pass it first
// lets the oldest tenth go at once (the activity log keeps every line), so a session left
// running for days with traces on cannot use up the memory.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <deque>

#include "form/OutputLineStore.h"
#include "ui/OutputList.h"

namespace corvane {

class COutputListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // About 270 MB of lines of 40 characters: eight hours of the shortest traces at the wire's
    // full rate, a day and a half of 40-character ones.
    static constexpr int kMaxLines = 5'000'000;

    using QAbstractListModel::QAbstractListModel;
    // A list that holds fewer (at least 10).
    COutputListModel(int maxLines, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A marked line shows an icon, a colour and a leading word ("[FAULT]"), so the mark
    // reads without colour too.
    void Append(const QString& line, LineMark mark = LineMark::kNone);
    void Clear();
    // The line as it was added (and logged); the list shows it as DisplayText.
    QString Line(int row) const;
    static QString DisplayText(const QString& line);
    LineMark Mark(int row) const {
        return static_cast<LineMark>(m_marks[static_cast<std::size_t>(row)]);
    }
    // The word a mark puts before the line ("[FAULT] "), empty for none.
    static QString MarkWord(LineMark mark);
    // The rows first..last as they show (mark word included), each ended by a line feed:
    // what Copy puts on the clipboard and Save Output As writes.
    QString Text(int first, int last) const;
    // The heap the lines hold.
    std::size_t BytesHeld() const { return m_lines.BytesHeld() + m_marks.size(); }

  private:
    QString ShownText(int row) const;

    void DropOldest();

    int m_nMaxLines = kMaxLines;
    COutputLineStore m_lines;
    std::deque<std::uint8_t> m_marks;  // a LineMark per line, beside it
};

}  // namespace corvane
