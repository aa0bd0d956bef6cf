#pragma once
// For tests that run the real program objects with real QMessageBoxes: answers every box the
// program shows (Yes where there is one, else OK) and remembers the texts in order.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace corvane::test {

class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(20);
    }
    QStringList Texts() const { return m_texts; }
    // Leaves every box up until ready() holds, as a user who answers late.
    void HoldUntil(std::function<bool()> ready) { m_ready = std::move(ready); }

  private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        if (m_ready && !m_ready()) return;
        m_texts << box->text();
        QAbstractButton* button = box->button(QMessageBox::Yes);
        if (button == nullptr) button = box->button(QMessageBox::Ok);
        if (button == nullptr) button = box->buttons().value(0);
        if (button != nullptr) button->click();
    }
    QTimer m_timer;
    QStringList m_texts;
    std::function<bool()> m_ready;
};

}  // namespace corvane::test
