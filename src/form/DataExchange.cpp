/*
 * Moves integers, strings and list indexes between variables and a form's controls, one call per
 * control, in the direction fixed at construction. Each exchange method gives up first if an
 * earlier call failed. An integer that does not parse or lies out of range ends in Fail, which
 * raises the flag those methods test. Nothing lowers that flag again, so an object serves one pass
 * over the form.
 */
#include "form/DataExchange.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <charconv>
#include <cstdio>

#include "form/ControlIds.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

void WriteText(QLineEdit* edit, const QString& text) {
    // Leaving an equal text alone also keeps the cursor, the selection and the field's undo
    // history, which setText resets.
    if (edit == nullptr || edit->text() == text) return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

}  // namespace

CDataExchange::CDataExchange(const CControlMap& controls, IMessageBoxService& messageBoxes,
                             bool saveAndValidate)
    : m_controls(controls), m_messageBoxes(messageBoxes), m_bSaveAndValidate(saveAndValidate) {}

bool CDataExchange::ParseInteger(const std::string& text, int* pValue) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    // from_chars takes a minus but neither blanks nor a leading plus, so these are stepped over
    // here: " +42 " is read as 42.
    if (begin < text.size() && text[begin] == '+') ++begin;
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1])) --end;
    // Empty, all blanks or a lone plus.
    if (begin == end) return false;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto result = std::from_chars(first, last, value);
    // Both tests count: "12x" parses as 12 but stops at the x, and 99999999999 is a range error.
    // *pValue is written only after both pass.
    if (result.ec != std::errc() || result.ptr != last) return false;
    *pValue = value;
    return true;
}

bool CDataExchange::Text(int id, int& value) {
    if (m_bFailed) return false;
    auto* edit = m_controls.Find<QLineEdit>(id);
    // An id without a line edit counts as success and value keeps what it had.
    if (edit == nullptr) return true;
    if (!m_bSaveAndValidate) {
        WriteText(edit, QString::number(value));
        return true;
    }
    int parsed = 0;
    if (!ParseInteger(edit->text().toStdString(), &parsed)) return Fail(id, kPromptInteger);
    value = parsed;
    return true;
}

bool CDataExchange::Text(int id, std::string& value) {
    if (m_bFailed) return false;
    auto* edit = m_controls.Find<QLineEdit>(id);
    if (edit == nullptr) return true;
    if (!m_bSaveAndValidate) {
        WriteText(edit, QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())));
        return true;
    }
    value = edit->text().toLatin1().toStdString();
    return true;
}

bool CDataExchange::CBIndex(int id, int& value) {
    if (m_bFailed) return false;
    auto* combo = m_controls.Find<QComboBox>(id);
    if (combo == nullptr) return true;
    if (!m_bSaveAndValidate) {
        // An index the list does not hold leaves it with no selection.
        const int index = value >= 0 && value < combo->count() ? value : -1;
        if (combo->currentIndex() != index) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(index);
        }
        return true;
    }
    value = combo->currentIndex();
    return true;
}

bool CDataExchange::MinMaxInt(int id, int value, int lower, int upper) {
    if (m_bFailed) return false;
    if (!m_bSaveAndValidate || (value >= lower && value <= upper)) return true;
    // The fixed text is 38 characters and two 32-bit integers take at most 11 each: 61 bytes with
    // the terminator.
    char prompt[96];
    std::snprintf(prompt, sizeof prompt, kPromptIntegerRangeFormat, lower, upper);
    return Fail(id, prompt);
}

bool CDataExchange::Fail(int id, const std::string& prompt) {
    m_bFailed = true;
    m_messageBoxes.MessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
    // Another kind of control gets the focus alone; an id without a control gets just the prompt.
    if (QWidget* widget = m_controls.Get(id)) {
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    }
    return false;
}

}  // namespace corvane
