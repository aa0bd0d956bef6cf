#include "form/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace corvane {

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return button;
}

}  // namespace

CUpDown::CUpDown(QWidget* parent)
    : QWidget(parent),
      m_pUp(MakeArrow(Qt::UpArrow, tr("Up"), this)),
      m_pDown(MakeArrow(Qt::DownArrow, tr("Down"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pUp);
    layout->addWidget(m_pDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
    m_pUp->installEventFilter(this);
    m_pDown->installEventFilter(this);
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
    if ((watched == m_pUp || watched == m_pDown) &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        // The arrow steps the field only once the focus is in it, so that leaving it later
        // runs the field's checks as leaving a typed value does.
        return !EnterBuddy();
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
