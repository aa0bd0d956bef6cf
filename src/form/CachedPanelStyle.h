#pragma once
// The application's style with the panel of a plain edit field (its background and frame)
// painted through PaintThroughCache: the form shows 55 fields of three sizes, and the style
// draws each panel as antialiased rounded rectangles, the largest part of the first paint.
// Everything else goes to the style the application would have had (-style or the platform's).

#include <QProxyStyle>

namespace corvane {

class CCachedPanelStyle : public QProxyStyle {
    Q_OBJECT

  public:
    CCachedPanelStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Makes it the application's style unless it already is; before the first window, so
    // nothing needs polishing again.
    static void Install();
};

}  // namespace corvane
