// The window's pictures, compiled in as Qt resources.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quandrel {

// The decorative upright picture (79 x 282), decoded from its JPEG.
QPixmap DecorativePicture();

// The language picture "German" or "English", its background colour (0, 216, 252) made
// transparent, scaled to fit box keeping its proportions. Throws std::invalid_argument for another
// name.
QPixmap LanguagePicture(const QString& name, QSize box);

// The window's 32 x 32 icon.
QIcon WindowIcon();

}  // namespace quandrel
