#pragma once
// The small views the main window's panes share: the thumbnail at a row's
// start, the empty message in place of a list, the bar of filter chips and the
// ways-to-pin card shown while no sticker is pinned.
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColor.h"
#include "StiktoApp/MainWindow/StickerListRow.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QHBoxLayout;

namespace StiktoApp {

namespace Thumbnail {
inline constexpr double width = 40;
inline constexpr double height = 30;
QColor tint(StickerListRow::Kind kind);
// Stripes of the first five colours, else the image filling the frame, else
// the kind's symbol on its tint; faded to 45 % when dimmed.
void paint(QPainter& painter, const QRectF& rect, const QImage& image, StickerListRow::Kind kind,
           const QList<NebrikShared::PinnedColor>& swatches, bool dimmed, const QPalette& palette);
}  // namespace Thumbnail

class EmptyMessage final : public QWidget {
public:
    explicit EmptyMessage(QWidget* parent = nullptr);
    void setContent(const QString& symbol, const QString& title, const std::optional<QString>& message);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QLabel* m_title;
    QLabel* m_message;
};

class ScopeBar final : public QWidget {
public:
    explicit ScopeBar(QWidget* parent = nullptr);
    // (key, label) pairs; the chip of `selected` is drawn selected.
    void setItems(const QList<std::pair<QString, QString>>& items, const QString& selected);
    std::function<void(const QString& key)> onSelect;

private:
    QHBoxLayout* m_layout;
    QList<std::pair<QString, QString>> m_items;
    QString m_selected;
};

class WaysToPin final : public QWidget {
public:
    struct Actions {
        std::function<void()> pinClipboard;
        std::function<void()> pinFile;
        std::function<void()> pinWebPage;
        std::function<void()> compose;
    };
    WaysToPin(Actions actions, QWidget* parent = nullptr);
    void setPinClipboardChord(const std::optional<QString>& chord);

private:
    QWidget* m_clipboardCard = nullptr;
};

}  // namespace StiktoApp
