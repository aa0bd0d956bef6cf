/*
 * Steps a number by arrows within a range while letting the typed text lie outside it. No number
 * is stored: Current derives it from the text on each call, and both stepBy and stepEnabled build
 * on that, so they agree on where a step starts.
 */
#include "dialogs/UpDownEdit.h"

#include <QLineEdit>
#include <algorithm>

namespace corvane {

CUpDownEdit::CUpDownEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAlignment(Qt::AlignCenter);
    setAccelerated(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void CUpDownEdit::SetRange(int lower, int upper) {
    m_nLower = lower;
    // Keeps the range ordered, as std::clamp requires.
    m_nUpper = std::max(lower, upper);
    update();
}

void CUpDownEdit::SetNumber(unsigned value) {
    lineEdit()->setText(QString::number(value));
}

int CUpDownEdit::Current() const {
    bool ok = false;
    const qlonglong value = text().toLongLong(&ok);
    if (!ok) return m_nLower;
    return static_cast<int>(std::clamp<qlonglong>(value, m_nLower, m_nUpper));
}

void CUpDownEdit::stepBy(int steps) {
    // With a range of 0 to 17, a typed 40 counts as 17, so one step down gives 16; an empty box
    // counts as 0, so one step up gives 1.
    const int next = std::clamp(Current() + steps, m_nLower, m_nUpper);
    lineEdit()->setText(QString::number(next));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled CUpDownEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    const int current = Current();
    bool ok = false;
    text().toLongLong(&ok);
    if (!ok || current < m_nUpper) enabled |= StepUpEnabled;
    if (ok && current > m_nLower) enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State CUpDownEdit::validate(QString& input, int&) const {
    for (const QChar c : input) {
        // isDigit also accepts the digits of other scripts, hence the ASCII limit.
        if (!c.isDigit() || c.unicode() > 0x7F) return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

}  // namespace corvane
