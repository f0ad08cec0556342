#pragma once
// The colour panel of the annotation toolbar: one non-modal colour dialog,
// without alpha and without buttons, kept above the stickers and the toolbar.
// It stays open until the user closes it and reports every colour picked in
// it, as opaque sRGB, to the handler of the latest `present` only. Hosts
// share one panel. Main thread only.
#include "NebrikAnnotation/RGBAColor.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QColorDialog;

namespace NebrikShared {

class AnnotationColorPanel final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(NebrikAnnotation::RGBAColor)>;

    explicit AnnotationColorPanel(QObject* parent = nullptr);
    ~AnnotationColorPanel() override;

    // Shows the panel on `initial` (opaque; without it the panel keeps its
    // colour) and makes `handler` the one that receives picks.
    void present(std::optional<NebrikAnnotation::RGBAColor> initial, Handler handler);
    // The dialog, once presented; for tests.
    QColorDialog* dialog() const;

private:
    void colorDidChange(const QColor& color);

    QPointer<QColorDialog> m_dialog;
    Handler m_onChange;
};

}  // namespace NebrikShared
