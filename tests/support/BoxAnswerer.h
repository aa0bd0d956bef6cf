#pragma once
// For tests that run the real program objects with real QMessageBoxes: answers every box the
// program shows (Yes where there is one, else OK) and remembers the texts in order.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace corvane::test {

class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start(20);
    }
    QStringList Texts() const { return m_texts; }

  private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        m_texts << box->text();
        QAbstractButton* button = box->button(QMessageBox::Yes);
        if (button == nullptr) button = box->button(QMessageBox::Ok);
        if (button == nullptr) button = box->buttons().value(0);
        if (button != nullptr) button->click();
    }
    QTimer m_timer;
    QStringList m_texts;
};

}  // namespace corvane::test
