#include "form/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimerEvent>
#include <algorithm>

#include "form/PaintCache.h"

namespace corvane {

CUpDown::CUpDown(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

QSize CUpDown::sizeHint() const {
    // As wide as a tool button showing one arrow; as high as the row makes it (the edit's).
    QStyleOptionToolButton option;
    InitArrowOption(&option, 1);
    const QSize button =
        style()->sizeFromContents(QStyle::CT_ToolButton, &option, option.iconSize, this);
    return {button.width(), 0};
}

QSize CUpDown::minimumSizeHint() const {
    return sizeHint();
}

QRect CUpDown::ArrowRect(int direction) const {
    const int upper = height() / 2;
    return direction > 0 ? QRect(0, 0, width(), upper) : QRect(0, upper, width(), height() - upper);
}

int CUpDown::DirectionAt(const QPoint& at) const {
    if (!rect().contains(at)) return 0;
    return ArrowRect(1).contains(at) ? 1 : -1;
}

void CUpDown::InitArrowOption(QStyleOptionToolButton* option, int direction) const {
    option->initFrom(this);
    option->rect = ArrowRect(direction);
    option->subControls = QStyle::SC_ToolButton;
    option->features = QStyleOptionToolButton::Arrow;
    option->arrowType = direction > 0 ? Qt::UpArrow : Qt::DownArrow;
    option->toolButtonStyle = Qt::ToolButtonIconOnly;
    const int arrow = style()->pixelMetric(QStyle::PM_ButtonIconSize, option, this);
    option->iconSize = QSize(arrow, arrow);
    option->state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    const bool pressed = m_nHeld == direction && m_bOverHeld;
    option->state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (pressed) option->activeSubControls = QStyle::SC_ToolButton;
    if (m_nHovered == direction && isEnabled()) option->state |= QStyle::State_MouseOver;
}

void CUpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionToolButton up;
    QStyleOptionToolButton down;
    InitArrowOption(&up, 1);
    InitArrowOption(&down, -1);
    // The form's 45 up-downs share a few looks; each is drawn once (the options' rectangles
    // follow from the size, which the cache adds to the key).
    const QString key = QStringLiteral("corvane-updown-%1-%2-%3-%4-%5-%6")
                            .arg(quintptr(style()))
                            .arg(int(up.state))
                            .arg(int(down.state))
                            .arg(int(up.activeSubControls) | int(down.activeSubControls) << 8)
                            .arg(int(up.direction))
                            .arg(PaletteKey(up.palette));
    PaintThroughCache(painter, rect(), key, [&](QPainter& target, const QRect&) {
        for (const QStyleOptionToolButton* option : {&up, &down})
            style()->drawComplexControl(QStyle::CC_ToolButton, option, &target, this);
    });
}

void CUpDown::mousePressEvent(QMouseEvent* event) {
    const int direction = DirectionAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || direction == 0 || m_nHeld != 0) {
        event->ignore();
        return;
    }
    // The arrow steps the field only once the focus is in it, so that leaving it later
    // runs the field's checks as leaving a typed value does.
    if (!EnterBuddy()) return;
    m_nHeld = direction;
    m_bOverHeld = true;
    m_repeat.start(kRepeatDelayMs, this);
    update();
}

void CUpDown::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);  // each click of a quick pair steps, as on a tool button
}

void CUpDown::mouseMoveEvent(QMouseEvent* event) {
    const int direction = DirectionAt(event->position().toPoint());
    if (m_nHeld != 0) {
        const bool over = direction == m_nHeld;
        if (over != m_bOverHeld) {
            m_bOverHeld = over;
            update();
        }
    }
    if (direction != m_nHovered) {
        m_nHovered = direction;
        update();
    }
}

void CUpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_nHeld == 0) return;
    const int direction = m_nHeld;
    const bool over = DirectionAt(event->position().toPoint()) == direction;
    Release();
    if (over) Step(direction);  // the click; a held arrow has stepped at each repeat as well
}

void CUpDown::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_repeat.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_repeat.start(kRepeatIntervalMs, this);
    if (m_bOverHeld) Step(m_nHeld);
}

void CUpDown::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) Release();
    QWidget::changeEvent(event);
}

void CUpDown::leaveEvent(QEvent* event) {
    m_nHovered = 0;
    update();
    QWidget::leaveEvent(event);
}

void CUpDown::Release() {
    m_repeat.stop();
    m_nHeld = 0;
    m_bOverHeld = false;
    update();
}

bool CUpDown::EnterBuddy() {
    if (m_pBuddy == nullptr || m_pBuddy->hasFocus()) return true;
    // Leaving the field that had the focus runs its checks, which may show a box; the press
    // that started it then belongs to a click the user has already finished.
    QWidget* window = this->window();
    m_bBoxWhileEntering = false;
    window->installEventFilter(this);
    m_pBuddy->setFocus(Qt::MouseFocusReason);
    window->removeEventFilter(this);
    // A check that moved the focus on to another field has had its say as well; in a window
    // that is not active the focus cannot move yet, and the step goes ahead.
    return !m_bBoxWhileEntering && (m_pBuddy->hasFocus() || !window->isActiveWindow());
}

void CUpDown::SetBuddy(QLineEdit* buddy) {
    if (m_pBuddy != nullptr) m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (m_pBuddy != nullptr) m_pBuddy->installEventFilter(this);
}

void CUpDown::SetRange(int lower, int upper) {
    m_nLower = std::min(lower, upper);
    m_nUpper = std::max(lower, upper);
}

void CUpDown::Step(int delta) {
    if (m_pBuddy == nullptr || m_pBuddy->isReadOnly()) return;
    bool ok = false;
    const long long current = m_pBuddy->text().toLongLong(&ok);
    const long long base = ok ? current : m_nLower;
    const long long next = std::clamp(base + delta, static_cast<long long>(m_nLower),
                                      static_cast<long long>(m_nUpper));
    m_pBuddy->setText(QString::number(next));
    m_pBuddy->selectAll();
}

bool CUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowBlocked && watched == window()) {
        m_bBoxWhileEntering = true;
        return false;
    }
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                Step(1);
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                Step(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
