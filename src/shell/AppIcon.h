#pragma once
// The program's icons, drawn in code so that no image plugin is needed at run time. The
// desktop files carry the same pictures as SVG (dist/icons/).

#include <QIcon>
#include <QPixmap>

namespace corvane {

// A rounded tile with a controller hub and three zone arcs.
QPixmap DrawApplicationIcon(int size);
QIcon ApplicationIcon();

}  // namespace corvane
