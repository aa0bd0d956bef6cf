/*
 * Draws the panel of a free-standing QLineEdit through PaintThroughCache and passes other
 * primitives to the base style. Install puts the style in place for the application; after that Qt
 * calls drawPrimitive, which builds a key from the options and leaves the drawing itself to a
 * callback into the base style.
 */
#include "form/CachedPanelStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionFrame>

#include "form/PaintCache.h"

namespace corvane {

namespace {

// A field inside a spin box or a combo box is drawn by its owner's control, which the style
// may treat apart; only free-standing fields are cached.
bool IsPlainField(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) == nullptr) return false;
    const QWidget* parent = widget->parentWidget();
    // qobject_cast gives null for a null parent, so a field without one counts as plain.
    return qobject_cast<const QAbstractSpinBox*>(parent) == nullptr &&
           qobject_cast<const QComboBox*>(parent) == nullptr;
}

}  // namespace

void CCachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || frame == nullptr || painter == nullptr ||
        !IsPlainField(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The state is part of the key, so a focused and an unfocused field do not share an image.
    const QString key = QStringLiteral("corvane-field-panel-%1-%2-%3-%4-%5-%6-%7")
                            .arg(quintptr(baseStyle()))
                            .arg(int(frame->state))
                            .arg(int(frame->direction))
                            .arg(PaletteKey(frame->palette))
                            .arg(frame->lineWidth)
                            .arg(frame->midLineWidth)
                            .arg(int(frame->features));
    PaintThroughCache(*painter, frame->rect, key, [&](QPainter& target, const QRect& rect) {
        // The callback draws with the painter and rectangle it is given, so it sets the rectangle
        // in a copy of the const option.
        QStyleOptionFrame moved(*frame);
        moved.rect = rect;
        QProxyStyle::drawPrimitive(element, &moved, &target, widget);
    });
}

void CCachedPanelStyle::Install() {
    if (qobject_cast<CCachedPanelStyle*>(QApplication::style()) != nullptr) return;
    QApplication::setStyle(new CCachedPanelStyle);
}

}  // namespace corvane
