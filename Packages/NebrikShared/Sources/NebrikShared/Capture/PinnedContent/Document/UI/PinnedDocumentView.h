#pragma once
// The content of a document sticker, a browse-mode sticker
// (PinnedBrowseStickerView) showing what can be shown of the file:
//  - HTML through the web module, without scripts, reading no other local file
//    and loading nothing from the network;
//  - fonts as a specimen of their own;
//  - OpenDocument and Office Open XML files by the preview picture they embed.
// Every other document, and an office file without a preview, is a file card:
// makeContent answers nullptr for those, and the caller shows its card.
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

namespace NebrikShared {

class PinnedDocumentView final : public PinnedBrowseStickerView {
    Q_OBJECT
public:
    enum class Presentation { webPage, fontSpecimen, previewImage, card };

    // How a file of this path is shown (by its extension, and for office files
    // whether they carry a preview).
    static Presentation presentation(const QString& path);
    // The live content for the file, or nullptr when it gets a card.
    static QWidget* makeContent(const QString& path);

    PinnedDocumentView(QWidget* content, PinnedImageSessionController& session, Callbacks callbacks,
                       QWidget* parent = nullptr);
};

// A font file shown in its own face: its family name, the alphabet and digits,
// and a sentence at a few sizes. The font is registered with the program for as
// long as the view lives.
class PinnedFontSpecimenView final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedFontSpecimenView(const QString& path, QWidget* parent = nullptr);
    ~PinnedFontSpecimenView() override;

    // The family the file holds; empty when it could not be read.
    QString family() const { return m_family; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_fontId = -1;
    QString m_family;
    QString m_fileName;
};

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
