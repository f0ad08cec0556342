#pragma once
// The saved frame of one of the program's windows (the main window, the
// settings window), kept in the user defaults under the window's own key as
// "x y width height", numbers in the C locale. Each window names its bounds: a
// stored frame is used only when its four numbers are finite, its origin lies
// within ±maxOrigin and its size within [minimumSize, maxSide]; anything else
// reads as no frame, and the window takes its default place. A frame stored as
// an array of four numbers, as the main window's once was, reads the same way.
//
// The store knows no coordinate convention: a window reads back the rectangle
// it saved. Main thread only.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class WindowFrameStore {
public:
    struct Bounds {
        QSizeF minimumSize;
        double maxSide = 0;
        double maxOrigin = 0;
    };

    WindowFrameStore(Platform::UserDefaults& defaults, QString key, Bounds bounds);

    std::optional<QRectF> load() const;
    void save(const QRectF& frame);

    const QString& key() const { return m_key; }

    static QString text(const QRectF& frame);
    static std::optional<QRectF> fromText(const QString& text, const Bounds& bounds);

private:
    Platform::UserDefaults& m_defaults;
    QString m_key;
    Bounds m_bounds;
};

}  // namespace NebrikShared
