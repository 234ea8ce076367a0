// Child windows of the default class: a widget that shows the window's own
// pixels (Window::Screen()) and nothing else, so painting never flickers:
// Qt erases nothing under it, and every paint copies the window's finished
// picture.
//
// At a device pixel ratio other than 1 the logical pixels are spread over
// whole device pixels: a window whose pixels repeat (the panel's cells and
// grid lines, Window::DevicePattern()) gets the same whole number of
// device pixels for every period and for every line, so that no cell or
// line comes out a device pixel wider than its neighbours.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <bit>
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

void ToRgb32(const Colour* from, QRgb* to, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Red and blue are the low bytes of a word's two halves: the halves
    // swap places; green stays, and the top byte becomes opaque.
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i green = _mm_set1_epi32(0xFF00), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto convert = [&](int at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_and_si128(c, redBlue), 0xB1), 0xB1);
        const __m128i rgb = _mm_or_si128(swapped, _mm_or_si128(_mm_and_si128(c, green), opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), rgb);
    };
    for (; i + 8 <= count; i += 8) {
        convert(i);
        convert(i + 4);
    }
    for (; i + 4 <= count; i += 4) convert(i);
#endif
    for (; i < count; ++i) to[i] = qRgb(RedOf(from[i]), GreenOf(from[i]), BlueOf(from[i]));
}

QImage ToRgb32Image(const PixelBuffer& pixels) {
    QImage image(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        ToRgb32(pixels.Row(y), reinterpret_cast<QRgb*>(image.scanLine(y)), pixels.Width());
    return image;
}

namespace {

// The dialog frame: a two-pixel sunken edge around the client area.
constexpr int kDialogFrameWidth = 2;

QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

void DrawSunkenFrame(QPainter& painter, const QRect& r) {
    const QColor outerDark(0x80, 0x80, 0x80), innerDark(0x40, 0x40, 0x40);
    const QColor outerLight(0xFF, 0xFF, 0xFF), innerLight(0xD4, 0xD0, 0xC8);
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    painter.setPen(outerDark);
    painter.drawLine(l, t, rr - 1, t);
    painter.drawLine(l, t, l, b - 1);
    painter.setPen(outerLight);
    painter.drawLine(l, b, rr, b);
    painter.drawLine(rr, t, rr, b);
    painter.setPen(innerDark);
    painter.drawLine(l + 1, t + 1, rr - 2, t + 1);
    painter.drawLine(l + 1, t + 1, l + 1, b - 2);
    painter.setPen(innerLight);
    painter.drawLine(l + 1, b - 1, rr - 1, b - 1);
    painter.drawLine(rr - 1, t + 1, rr - 1, b - 1);
}

unsigned MouseFlags(const QMouseEvent* event) {
    unsigned flags = 0;
    const Qt::MouseButtons held = event->buttons();
    if ((held & Qt::LeftButton) != 0) flags |= kMouseLeft;
    if ((held & Qt::RightButton) != 0) flags |= kMouseRight;
    if ((held & Qt::MiddleButton) != 0) flags |= kMouseMiddle;
    if ((event->modifiers() & Qt::ShiftModifier) != 0) flags |= kMouseShift;
    if ((event->modifiers() & Qt::ControlModifier) != 0) flags |= kMouseControl;
    return flags;
}

// The message of a press or release of `button`; Paint for buttons that
// have none.
MessageId ButtonMessage(Qt::MouseButton button, bool down) {
    switch (button) {
    case Qt::LeftButton: return down ? MessageId::LButtonDown : MessageId::LButtonUp;
    case Qt::RightButton: return down ? MessageId::RButtonDown : MessageId::RButtonUp;
    default: return MessageId::Paint;
    }
}

// Which logical pixel each device pixel of one axis shows.
std::vector<std::int32_t> DeviceAxis(std::int32_t logical, double ratio, std::int32_t period, std::int32_t count) {
    const auto device = static_cast<std::int32_t>(std::lround(logical * ratio));
    std::vector<std::int32_t> map(static_cast<std::size_t>(std::max(device, 0)));
    const std::int32_t P = period > 0 ? std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(period * ratio))) : 0;
    // A line gets the whole device pixels a logical pixel covers, leaving
    // at least one for the cell's inside.
    const std::int32_t line =
        period > 1 ? std::clamp<std::int32_t>(static_cast<std::int32_t>(std::floor(ratio)), 1, P - 1) : P;
    const std::int64_t patternEnd = P > 0 ? std::int64_t{count} * P : 0;
    for (std::int32_t x = 0; x < device; ++x) {
        std::int64_t l;
        if (x < patternEnd) {
            const std::int32_t c = x / P, o = x % P;
            l = std::int64_t{c} * period + (period == 1 || o < line ? 0 : 1 + (o - line) * (period - 1) / (P - line));
        } else if (P > 0 && x < patternEnd + line) {
            l = std::int64_t{count} * period;  // the last line
        } else if (P > 0) {
            l = std::int64_t{count} * period + 1 + static_cast<std::int64_t>(std::floor(static_cast<double>(x - patternEnd - line) / ratio));
        } else {
            l = static_cast<std::int64_t>(std::floor(x / ratio));
        }
        map[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(std::clamp<std::int64_t>(l, 0, logical - 1));
    }
    return map;
}

class RasterWidget : public QWidget {
public:
    RasterWidget(QWidget* parent, Window& window, int border)
        : QWidget(parent), m_window(window), m_border(border) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::NoFocus);
        // Moves arrive with no button held too, for hovering.
        setMouseTracking(true);
    }

    int Border() const { return m_border; }
    QSize ClientSize() const {
        return QSize(std::max(width() - 2 * m_border, 0), std::max(height() - 2 * m_border, 0));
    }

    // The part `area` (client coordinates) of the window's pixels changed.
    // At ratio 1 a paint converts what it shows straight from the window's
    // pixels; only the device-pixel path keeps a converted copy.
    void Refresh(const Rect& area) {
        if (m_shown.isNull()) return;
        const PixelBuffer& screen = m_window.Screen();
        if (m_shown.width() != screen.Width() || m_shown.height() != screen.Height()) {
            ConvertAll();
            return;
        }
        const Rect part = Intersect(area, screen.Bounds());
        for (std::int32_t y = part.top; y < part.bottom; ++y)
            ToRgb32(screen.Row(y) + part.left, reinterpret_cast<QRgb*>(m_shown.scanLine(y)) + part.left,
                    part.Width());
        if (!m_device.isNull()) SpreadToDevice(part);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (m_border > 0 && width() >= 2 * m_border && height() >= 2 * m_border) {
            // At a fractional ratio the frame's lines may leave the last
            // half device pixel of the widget; it gets the outer edge's light.
            if (devicePixelRatioF() != 1.0) {
                painter.fillRect(rect().adjusted(rect().width() - m_border, 0, 0, 0), Qt::white);
                painter.fillRect(rect().adjusted(0, rect().height() - m_border, 0, 0), Qt::white);
            }
            DrawSunkenFrame(painter, rect());
        }
        const QRect client(QPoint(m_border, m_border), ClientSize());
        const QRect area = event->rect() & client;
        if (area.isEmpty()) return;
        const PixelBuffer& screen = m_window.Screen();
        if (devicePixelRatioF() != 1.0) {
            if (m_shown.width() != screen.Width() || m_shown.height() != screen.Height()) ConvertAll();
            PaintInDevicePixels(painter, area);
            return;
        }
        if (!m_shown.isNull()) {  // back at ratio 1 (moved to another screen)
            m_shown = QImage();
            m_device = QImage();
        }
        const QRect pixels(client.topLeft(), QSize(screen.Width(), screen.Height()));
        for (const QRect& r : event->region() & client & pixels) PaintFromScreen(painter, r);
        // Only while a resize is on its way can the client outgrow the pixels.
        const QRegion rest = QRegion(area) - QRegion(pixels);
        for (const QRect& r : rest) painter.fillRect(r, ToQColor(m_window.BackgroundColour()));
    }

    void mousePressEvent(QMouseEvent* event) override { Button(event, true); }
    // The second press of a double click is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override { Button(event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override { Button(event, false); }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_window.HandleMouse(MessageId::MouseMove, MouseFlags(event), ClientPoint(event));
    }

    // A right click becomes a context menu on its release, through the
    // window's messages; only the keyboard's requests are taken from Qt.
    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        if (event->reason() == QContextMenuEvent::Keyboard) m_window.HandleContextMenu(kContextMenuFromKeyboard);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Menu) {
            event->accept();
            m_window.HandleContextMenu(kContextMenuFromKeyboard);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent*) override {
        const QSize c = ClientSize();
        const PixelBuffer& screen = m_window.Screen();
        if (c.width() != screen.Width() || c.height() != screen.Height())
            m_window.HandleResize(kSizeRestored, c.width(), c.height());
    }

private:
    // Converts the window's pixels under `r` (widget coordinates) a strip of
    // rows at a time into one small image that every paint reuses, so that
    // showing the pixels needs no converted copy of the whole window.
    void PaintFromScreen(QPainter& painter, const QRect& r) {
        const PixelBuffer& screen = m_window.Screen();
        if (m_strip.width() < r.width()) m_strip = QImage(r.width(), kStripRows, QImage::Format_RGB32);
        for (int top = r.top(); top <= r.bottom(); top += kStripRows) {
            const int rows = std::min(kStripRows, r.bottom() + 1 - top);
            for (int i = 0; i < rows; ++i)
                ToRgb32(screen.Row(top + i - m_border) + (r.left() - m_border),
                        reinterpret_cast<QRgb*>(m_strip.scanLine(i)), r.width());
            painter.drawImage(QPoint(r.left(), top), m_strip, QRect(0, 0, r.width(), rows));
        }
    }

    void ConvertAll() {
        m_shown = ToRgb32Image(m_window.Screen());
        m_device = QImage();
    }

    // The client's device pixels and which logical pixel each shows, for
    // the present ratio, client size and pattern.
    bool DeviceMapsCurrent() const {
        return m_mapRatio == devicePixelRatioF() && m_mapPattern == m_window.PixelPattern() &&
               m_mapSize == m_shown.size();
    }
    void BuildDeviceMaps() {
        const double ratio = devicePixelRatioF();
        const DevicePattern pattern = m_window.PixelPattern();
        m_cols = DeviceAxis(m_shown.width(), ratio, pattern.period, pattern.cols);
        m_rows = DeviceAxis(m_shown.height(), ratio, pattern.period, pattern.rows);
        m_mapRatio = ratio;
        m_mapPattern = pattern;
        m_mapSize = m_shown.size();
        m_device = QImage(static_cast<int>(m_cols.size()), static_cast<int>(m_rows.size()), QImage::Format_RGB32);
        m_device.setDevicePixelRatio(ratio);
        SpreadToDevice(Rect{0, 0, m_shown.width(), m_shown.height()});
    }
    // Copies the logical pixels of `part` to every device pixel showing them.
    void SpreadToDevice(const Rect& part) {
        if (m_device.isNull() || part.Width() <= 0 || part.Height() <= 0) return;
        const auto first = [](const std::vector<std::int32_t>& map, std::int32_t v) {
            return static_cast<int>(std::lower_bound(map.begin(), map.end(), v) - map.begin());
        };
        const int x0 = first(m_cols, part.left), x1 = first(m_cols, part.right);
        const int y0 = first(m_rows, part.top), y1 = first(m_rows, part.bottom);
        for (int y = y0; y < y1; ++y) {
            const auto* from =
                reinterpret_cast<const QRgb*>(m_shown.constScanLine(m_rows[static_cast<std::size_t>(y)]));
            auto* to = reinterpret_cast<QRgb*>(m_device.scanLine(y));
            for (int x = x0; x < x1; ++x) to[x] = from[m_cols[static_cast<std::size_t>(x)]];
        }
    }
    void PaintInDevicePixels(QPainter& painter, const QRect& area) {
        if (!DeviceMapsCurrent() || m_device.isNull()) BuildDeviceMaps();
        const double ratio = devicePixelRatioF();
        // The client's corner on a whole device pixel.
        const double origin = static_cast<double>(std::lround(m_border * ratio)) / ratio;
        painter.save();
        painter.setClipRect(area);
        // The background first, where the picture may not reach, over a
        // margin the picture then covers: no device pixel between the two
        // is left with what it showed before.
        const QRectF drawn(origin, origin, m_device.width() / ratio, m_device.height() / ratio);
        for (const QRect& r : QRegion(area) - QRegion(drawn.toAlignedRect().adjusted(1, 1, -1, -1)))
            painter.fillRect(r, ToQColor(m_window.BackgroundColour()));
        painter.drawImage(QPointF(origin, origin), m_device);
        painter.restore();
    }

    // Floored, not rounded: at a ratio of 2 or 1.5 a device pixel's
    // position has a fraction, and the pixel belongs to the logical pixel
    // it lies in, not to the nearer edge of its neighbour. Where device
    // pixels are spread by a pattern, the pixel names what it shows.
    Point ClientPoint(const QMouseEvent* event) const {
        const QPointF p = event->position();
        const double ratio = devicePixelRatioF();
        if (ratio != 1.0 && DeviceMapsCurrent() && !m_device.isNull()) {
            const long border = std::lround(m_border * ratio);
            const long dx = static_cast<long>(std::floor(p.x() * ratio)) - border;
            const long dy = static_cast<long>(std::floor(p.y() * ratio)) - border;
            if (dx >= 0 && dy >= 0 && dx < static_cast<long>(m_cols.size()) && dy < static_cast<long>(m_rows.size()))
                return {m_cols[static_cast<std::size_t>(dx)], m_rows[static_cast<std::size_t>(dy)]};
        }
        return {static_cast<std::int32_t>(std::floor(p.x())) - m_border,
                static_cast<std::int32_t>(std::floor(p.y())) - m_border};
    }


    void Button(QMouseEvent* event, bool down) {
        const MessageId id = ButtonMessage(event->button(), down);
        if (id == MessageId::Paint) {
            event->ignore();
            return;
        }
        event->accept();
        m_window.HandleMouse(id, MouseFlags(event), ClientPoint(event));
    }

    Window& m_window;
    int m_border;
    static constexpr int kStripRows = 32;
    QImage m_strip;  // a few rows of the window's pixels as RGB32, for one paint
    QImage m_shown;  // at a ratio other than 1: the window's pixels as RGB32
    // At a ratio other than 1: m_shown spread over the device pixels.
    QImage m_device;
    std::vector<std::int32_t> m_cols, m_rows;
    double m_mapRatio = 0;
    DevicePattern m_mapPattern;
    QSize m_mapSize;
};

class RasterNative : public NativeWindow, public QtNative {
public:
    RasterNative(Window& window, RasterWidget* widget) : QtNative(window, widget), m_raster(widget) {}

    Rect ScreenRect() const override { return ChildScreenRect(m_raster); }
    Point ClientOrigin() const override { return ChildClientOrigin(m_raster, m_raster->Border()); }
    Size ClientSize() const override {
        const QSize s = m_raster->ClientSize();
        return {s.width(), s.height()};
    }
    void Move(const Rect& rect) override { m_raster->setGeometry(ToQRect(rect)); }
    void RequestPaint() override { PostPaint(); }
    void Present(const Rect& area) override {
        m_raster->Refresh(area);
        const int b = m_raster->Border();
        m_raster->update(ToQRect(area.Offset(b, b)));
    }

private:
    RasterWidget* m_raster;
};

}  // namespace

std::unique_ptr<NativeWindow> CreateRasterChild(Window& window, QWidget* parent,
                                                const Rect& rectInParent, std::uint32_t style) {
    const int border = (style & kStyleDialogFrame) != 0 ? kDialogFrameWidth : 0;
    auto* widget = new RasterWidget(parent, window, border);
    widget->setGeometry(ToQRect(rectInParent));
    // Later windows lie under earlier ones, so that controls made before a
    // window stay on top of it wherever the two overlap.
    widget->lower();
    if ((style & kStyleVisible) != 0) widget->show();
    return std::make_unique<RasterNative>(window, widget);
}

}  // namespace plat::qt
