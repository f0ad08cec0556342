#pragma once
#include <QWidget>

namespace NebrikShared {

// The default engine's badge in the translation settings' engine list.
class DefaultBadge final : public QWidget {
    Q_OBJECT
public:
    explicit DefaultBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace NebrikShared
