#pragma once
// A sheet that shows one page alone, with OK, Cancel and Apply. OK and Apply read the page's
// controls and apply them (OK then closes); Apply is enabled while the page is marked
// modified; Cancel, Escape and closing the window apply nothing.

#include <QDialog>

class QDialogButtonBox;
class QPushButton;

namespace corvane {

class CPropertyPage;

class CSinglePageSheet : public QDialog {
    Q_OBJECT

  public:
    // Takes ownership of page. The caption is empty unless given.
    explicit CSinglePageSheet(CPropertyPage* page, QWidget* parent = nullptr,
                              const QString& caption = QString());

    CPropertyPage* Page() const { return m_pPage; }
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPushButton* ApplyButton() const;

    void accept() override;
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool ApplyPage();
    void OnApplyNow();
    void OrderTabStops();

    CPropertyPage* m_pPage;
    QDialogButtonBox* m_pButtons;
};

}  // namespace corvane
