#pragma once
// The fixture's `scroll` kind: a picture in a scroll area between a fixed
// header and footer, for scroll captures to stitch back together.
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace ScrollFixture {

// The header's and footer's colours: flat, so a test can rebuild them.
inline constexpr unsigned headerColor = 0xFFC83C3C;
inline constexpr unsigned footerColor = 0xFF3C3CC8;

struct Built {
    // The window's size, and the part where the picture shows, in the window.
    QSize windowSize;
    QWidget* viewport = nullptr;
};

// From `FILE [--header N] [--footer N]`; nothing (and `error`) on bad arguments.
std::optional<Built> build(QWidget& window, const QStringList& arguments, int visibleRows, QString* error);

}  // namespace ScrollFixture
