// Icons drawn as text art become Qt images.
#include <cctype>

#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}
}  // namespace

// '.' and anything that is not a hexadecimal digit are transparent.
QImage RenderIconImage(const IconImage& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < image.height; ++y) {
        const char* row = image.rows[y];
        for (int x = 0; x < image.width && row[x] != '\0'; ++x) {
            const int entry = HexDigit(row[x]);
            if (entry < 0) continue;
            const Colour c = image.palette[static_cast<std::size_t>(entry)];
            out.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    }
    return out;
}

}  // namespace plat::qt
