#pragma once
// A scroll bar that paints again only when it would look different: a range that grows by a
// line moves the slider by less than a pixel in a long list, and repainting the bar (and what
// shows through behind it) for every new line cost more than everything else a line costs.

#include <QRect>
#include <QScrollBar>

namespace corvane {

class CQuietScrollBar : public QScrollBar {
    Q_OBJECT

  public:
    explicit CQuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;

    Look m_painted;  // as last painted
};

}  // namespace corvane
