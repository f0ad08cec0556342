#pragma once
// What a live-content sticker shows while its module loads: an opaque card in
// the theme's window colour with the sticker's title in the middle, so that the
// sticker is there, at its place and size, from the first frame.
#include <QString>
#include <QWidget>

namespace NebrikShared {

class PinnedContentCard final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedContentCard(QString title, QWidget* parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

}  // namespace NebrikShared
