#pragma once
// Keeps a box centred on the window it belongs to while that window's frame changes under it:
// at start-up the window manager maximises the main window after the first box was placed on
// the window's first, smaller frame; without a window manager the box is centred when it is
// shown. Once the user has moved the box it stays where it is.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace corvane {

class CKeepCentred : public QObject {
    Q_OBJECT

  public:
    // Made a child of box; follows box's parent window. Does nothing for a box without one.
    // centreOnShow: no window manager places the box; it is centred once it has its size.
    CKeepCentred(QWidget& box, bool centreOnShow);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Centre();

    QWidget& m_box;
    QPointer<QWidget> m_pOwner;
    QPoint m_placed;
    bool m_bPlaced = false;
    bool m_bCentreOnShow;
};

}  // namespace corvane
