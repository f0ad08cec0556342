#pragma once
// The preview window: shows one previewed file at a time, an image scaled to fit,
// the start of a text file, every page of a PDF in one scrolling column, or else
// the file's name. Left and right switch between the items; the space bar orders
// the window out without ending the preview; closing the window ends it
// (QuickLookController).
#include "NebrikShared/Shared/System/QuickLookController.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QStackedLayout;

namespace NebrikShared {

class QuickLookPanel final : public QWidget, public QuickLookPresenting {
    Q_OBJECT
public:
    explicit QuickLookPanel(QWidget* parent = nullptr);

    // Called when the window closes (the controller's handleClose).
    std::function<void()> onClosed;

    bool isVisible() const override { return QWidget::isVisible(); }
    void present(const QList<QuickLookItem>& items) override;
    void orderOut() override { hide(); }

    int currentIndex() const { return m_index; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showItem(int index);
    void fitPicture();
    // Nothing when the PDF module is missing or the file has no readable page.
    QWidget* makePdfView(const QString& path);

    QList<QuickLookItem> m_items;
    int m_index = 0;
    QImage m_picture;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_nameLabel = nullptr;
    QPointer<QWidget> m_pdfView;
};

}  // namespace NebrikShared
