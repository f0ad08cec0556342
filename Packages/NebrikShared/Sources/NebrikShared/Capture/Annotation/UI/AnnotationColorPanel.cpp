#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QColorDialog>

namespace NebrikShared {

AnnotationColorPanel::AnnotationColorPanel(QObject* parent) : QObject(parent) {}

AnnotationColorPanel::~AnnotationColorPanel()
{
    delete m_dialog;
}

QColorDialog* AnnotationColorPanel::dialog() const
{
    return m_dialog;
}

void AnnotationColorPanel::present(std::optional<NebrikAnnotation::RGBAColor> initial, Handler handler)
{
    m_onChange = std::move(handler);
    if (!m_dialog) {
        m_dialog = new QColorDialog();
        m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        m_dialog->setModal(false);
        m_dialog->setWindowTitle(L(QStringLiteral("annotation.colorPanel.title")));
        // Set before the first show: a flag changed later recreates the window.
        m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, &AnnotationColorPanel::colorDidChange);
    }
    if (initial) {
        const QSignalBlocker quiet(m_dialog);
        m_dialog->setCurrentColor(initial->withAlpha(1).toQColor());
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void AnnotationColorPanel::colorDidChange(const QColor& color)
{
    const QColor rgb = color.toRgb();
    if (!rgb.isValid() || !m_onChange)
        return;
    m_onChange(NebrikAnnotation::RGBAColor{rgb.redF(), rgb.greenF(), rgb.blueF(), 1});
}

}  // namespace NebrikShared
