#pragma once
// An up-down control attached to a line edit: its arrows and the edit's Up and Down keys step
// the integer in the edit's text within a range. Unlike a spin box it never rewrites or
// clamps what the user typed; only a step writes a value, and that write is a user's edit.
// A press on an arrow first puts the focus in the edit, so the field that had it is left as
// by a click into the edit; when leaving it brought up a box, the press is dropped.
// The two arrows are halves of this one widget, drawn as tool buttons: the form holds 46 of
// these, and a child button pair and a layout for each were most of the form's start-up.

#include <QBasicTimer>
#include <QWidget>

class QLineEdit;
class QStyleOptionToolButton;

namespace corvane {

class CUpDown : public QWidget {
    Q_OBJECT

  public:
    // A held arrow steps again after the delay, then at each interval, as a tool button
    // repeats.
    static constexpr int kRepeatDelayMs = 300;
    static constexpr int kRepeatIntervalMs = 100;

    explicit CUpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return m_pBuddy; }

    void SetRange(int lower, int upper);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }

    // Writes the buddy's value + delta, kept within the range (a text that is not a number
    // counts as the lower limit).
    void Step(int delta);

    // The arrow's half of the widget (+1 the upper, -1 the lower), and whether one is held.
    QRect ArrowRect(int direction) const;
    bool IsDown() const { return m_nHeld != 0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    // Focus into the buddy; false when the arrow's press must be dropped.
    bool EnterBuddy();
    int DirectionAt(const QPoint& at) const;
    void InitArrowOption(QStyleOptionToolButton* option, int direction) const;
    void Release();

    QLineEdit* m_pBuddy = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nHeld = 0;                   // the arrow the mouse holds down: +1, -1 or 0
    int m_nHovered = 0;                // the arrow under the mouse
    bool m_bOverHeld = false;          // the mouse is over the held arrow (it looks pressed)
    bool m_bBoxWhileEntering = false;  // a modal box came up while the focus moved in
    QBasicTimer m_repeat;
};

}  // namespace corvane
