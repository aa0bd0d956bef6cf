#pragma once
// An up-down control attached to a line edit: its arrows and the edit's Up and Down keys step
// the integer in the edit's text within a range. Unlike a spin box it never rewrites or
// clamps what the user typed; only a step writes a value, and that write is a user's edit.
// A press on an arrow first puts the focus in the edit, so the field that had it is left as
// by a click into the edit; when leaving it brought up a box, the press is dropped.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace corvane {

class CUpDown : public QWidget {
    Q_OBJECT

  public:
    explicit CUpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return m_pBuddy; }

    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }

    // Writes the buddy's value + delta, kept within the range (a text that is not a number
    // counts as the lower limit).
    void Step(int delta);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Focus into the buddy; false when the arrow's press must be dropped.
    bool EnterBuddy();

    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
    int m_nLower = 0;
    int m_nUpper = 100;
    bool m_bBoxWhileEntering = false;  // a modal box came up while the focus moved in
};

}  // namespace corvane
