#pragma once
#include <QImage>
#include <QWidget>

namespace NebrikShared {

// An office file's embedded preview, fitted into the sticker on a white page.
class PinnedPreviewImageView final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedPreviewImageView(QImage image, QWidget* parent = nullptr);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

}  // namespace NebrikShared
