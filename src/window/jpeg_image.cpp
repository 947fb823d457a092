#include "window/jpeg_image.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace quandrel {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to the
// decoder. Nothing with a destructor lives between the setjmp and the jump.
struct JumpingErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
    std::longjmp(manager->back, 1);
}

void Silent(j_common_ptr) {}

// Decodes into *image, which the caller owns; false on any libjpeg error. The caller destroys
// *info whatever the outcome (destroying one that was never created does nothing).
bool DecodeInto(jpeg_decompress_struct* info, JumpingErrorManager* errors, const QByteArray* data,
                QImage* image) {
    if (setjmp(errors->back) != 0) {
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    const bool grey = info->jpeg_color_space == JCS_GRAYSCALE;
    if (!grey && info->num_components != 3) {
        return false;  // CMYK and other spaces are not used for the window's pictures
    }
    info->out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(info);
    *image = QImage(static_cast<int>(info->output_width), static_cast<int>(info->output_height),
                    grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image->isNull()) {
        return false;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty()) {
        return {};
    }
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpBack;
    errors.base.output_message = Silent;
    QImage image;
    const bool decoded = DecodeInto(&info, &errors, &data, &image);
    jpeg_destroy_decompress(&info);
    return decoded ? image : QImage();
}

}  // namespace quandrel
