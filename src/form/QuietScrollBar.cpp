/*
 * Holds back a range change from QScrollBar when the slider's rectangle and the two end states
 * still match those recorded at the last paint.
 */
#include "form/QuietScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace corvane {

CQuietScrollBar::CQuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

CQuietScrollBar::Look CQuietScrollBar::CurrentLook() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // The arrows may show disabled at either end.
    look.atMinimum = value() == minimum();
    look.atMaximum = value() == maximum();
    return look;
}

void CQuietScrollBar::sliderChange(SliderChange change) {
    // QAbstractSlider has stored the new range before it calls this, so CurrentLook already
    // measures the new state; other changes go through unfiltered.
    if (change == SliderRangeChange && CurrentLook() == m_painted) return;
    QScrollBar::sliderChange(change);
}

void CQuietScrollBar::paintEvent(QPaintEvent* event) {
    m_painted = CurrentLook();
    QScrollBar::paintEvent(event);
}

}  // namespace corvane
