#pragma once
// A digits-only edit with up-down arrows, as an edit with an attached spin control: the
// arrows and arrow keys step the number within their range, while the text itself may hold
// any digits (or none) until the page validates it.

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace corvane {

class CUpDownEdit : public QAbstractSpinBox {
    Q_OBJECT

  public:
    explicit CUpDownEdit(QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    void SetNumber(unsigned value);
    QLineEdit* Edit() const { return lineEdit(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    // The number the arrows start from: the text's value, or the lower end when it has none.
    int Current() const;

    int m_nLower = 0;
    int m_nUpper = 100;
};

}  // namespace corvane
