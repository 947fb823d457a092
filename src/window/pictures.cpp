/*
 * Turns compiled-in resources into the pixmaps and the icon the window shows. The decorative
 * picture goes through the JPEG decoder, the language picture through colour keying and scaling,
 * and the icon is loaded directly.
 */
#include "window/pictures.h"

#include <QFile>
#include <QImage>
#include <stdexcept>

#include "window/jpeg_image.h"

namespace quandrel {

namespace {

constexpr QRgb kLanguagePictureBackground = qRgb(0, 216, 252);

QByteArray ResourceBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A resource that cannot be opened gives empty bytes, not an error.
        return {};
    }
    return file.readAll();
}

}  // namespace

QPixmap DecorativePicture() {
    return QPixmap::fromImage(DecodeJpeg(ResourceBytes(QStringLiteral(":/pictures/Image1.jpg"))));
}

QPixmap LanguagePicture(const QString& name, QSize box) {
    if (name != QLatin1String("German") && name != QLatin1String("English")) {
        throw std::invalid_argument("unknown language picture " + name.toStdString());
    }
    QImage image(QStringLiteral(":/pictures/%1.bmp").arg(name));
    // The loop below reads each row as 32-bit QRgb values and writes alpha, so the format must be
    // fixed first.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0x00FFFFFFu) == (kLanguagePictureBackground & 0x00FFFFFFu)) {
                row[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    // Scaling follows the keying because smooth scaling blends neighbouring pixels, and the
    // blended edges would no longer match the background colour exactly.
    return QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QIcon WindowIcon() { return QIcon(QStringLiteral(":/pictures/quandrel.png")); }

}  // namespace quandrel
