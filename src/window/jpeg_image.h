// The decorative picture is stored as JPEG and decoded with libjpeg's own API.
#pragma once

#include <QByteArray>
#include <QImage>

namespace quandrel {

// Decodes a baseline or progressive JPEG (grey or colour); a null image when the data is not one.
QImage DecodeJpeg(const QByteArray& data);

}  // namespace quandrel
