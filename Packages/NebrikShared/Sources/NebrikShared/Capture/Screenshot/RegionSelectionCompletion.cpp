#include "NebrikShared/Capture/Screenshot/RegionSelectionCompletion.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <cmath>
#include <limits>

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;
using Layer = CaptureComposition::Layer;

RegionSelectionCompletion::RegionSelectionCompletion(Mode mode, QSizeF bounds, double scale)
    : m_mode(mode), m_bounds(bounds), m_scale(scale)
{}

RegionSelectionCompletion::~RegionSelectionCompletion()
{
    *m_alive = false;
}

QRect RegionSelectionCompletion::pixelRect(const QRectF& r) const
{
    // y up in the view, top-left in the picture; the smallest whole-pixel rectangle holding it.
    const QRectF pixels(r.x() * m_scale, (m_bounds.height() - r.bottom()) * m_scale, r.width() * m_scale,
                        r.height() * m_scale);
    const int x0 = int(std::floor(pixels.left())), y0 = int(std::floor(pixels.top()));
    const int x1 = int(std::ceil(pixels.right())), y1 = int(std::ceil(pixels.bottom()));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

std::optional<QImage> RegionSelectionCompletion::croppedImage(const QRectF& rect) const
{
    if (m_compositeBase)
        return WindowComposite::render({*m_compositeBase}, rect, m_scale);
    if (m_frozen.isNull())
        return std::nullopt;
    const QRect cut = pixelRect(rect).intersected(m_frozen.rect());
    if (cut.isEmpty())
        return std::nullopt;
    return m_frozen.copy(cut);
}

std::pair<QImage, QRectF> RegionSelectionCompletion::trimmedWindowDelivery(const QImage& image, const QRectF& picked,
                                                                           std::optional<uint32_t> window) const
{
    const double s = m_scale;
    const double w = image.width(), h = image.height();
    if (window) {
        const auto trim = m_trims.constFind(*window);
        const auto pre = m_images.constFind(*window);
        // Only the very picture that was trimmed: a fresh capture is never trimmed.
        if (trim != m_trims.cend() && pre != m_images.cend() && pre->cacheKey() == image.cacheKey()) {
            const QRect box = trim->box;
            if (m_hooks.log)
                m_hooks.log(QStringLiteral("windowGrab trimmed transparent margin %1x%2 \u2192 %3x%4 at %5,%6")
                                .arg(int(w))
                                .arg(int(h))
                                .arg(box.width())
                                .arg(box.height())
                                .arg(box.x())
                                .arg(box.y()));
            double x = picked.x(), y = picked.y();
            if (std::abs(picked.width() - box.width() / s) > 2 || std::abs(picked.height() - box.height() / s) > 2) {
                x += box.x() / s;
                y += (h - (box.y() + box.height())) / s;
            }
            return {trim->image, QRectF(x, y, trim->image.width() / s, trim->image.height() / s)};
        }
    }
    return {image, QRectF(picked.x(), picked.y(), w / s, h / s)};
}

void RegionSelectionCompletion::resolveCaptureImage(const QRectF& rect, std::optional<uint32_t> window,
                                                    Delivery delivery)
{
    const qint64 z = m_pick ? (m_pick(window) ? m_pick(window)->z : 0) : 0;
    const auto crop = [this, rect, delivery] {
        if (const std::optional<QImage> img = croppedImage(rect))
            delivery(*img, rect, Layer::backdrop(*img, rect));
    };
    if (!window) {
        crop();
        return;
    }
    if (const auto pre = m_images.constFind(*window); pre != m_images.cend()) {
        const auto [image, frame] = trimmedWindowDelivery(*pre, rect, window);
        delivery(image, frame, Layer{window, image, frame, z});
        return;
    }
    if (!m_captureWindow) {
        crop();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_captureWindow(*window, [this, alive, rect, window, z, delivery](std::optional<QImage> captured) {
        if (alive.expired() || !*alive.lock())
            return;
        if (captured && !captured->isNull()) {
            const auto [image, frame] = trimmedWindowDelivery(*captured, rect, window);
            delivery(image, frame, Layer{window, image, frame, z});
        } else if (const std::optional<QImage> img = croppedImage(rect)) {
            // The display's crop still carries the window.
            delivery(*img, rect, Layer{window, *img, rect, z});
        }
    });
}

void RegionSelectionCompletion::commitSelection(const QRectF& rect)
{
    switch (m_mode) {
    case Mode::record:
        if (m_hooks.beginRecordArming)
            m_hooks.beginRecordArming(rect, std::nullopt);
        return;
    case Mode::scrollCapture: completeSelection(rect, std::nullopt); return;
    case Mode::annotate:
    case Mode::captureText:
    case Mode::translate:
        if (const std::optional<QImage> img = croppedImage(rect))
            deliver(*img, rect, Layer::backdrop(*img, rect));
        return;
    }
}

void RegionSelectionCompletion::completeSelection(const QRectF& rect, std::optional<uint32_t> window)
{
    switch (m_mode) {
    case Mode::record:
        if (m_hooks.beginRecordArming)
            m_hooks.beginRecordArming(rect, window);
        return;
    case Mode::scrollCapture: {
        const std::optional<QRectF> screen = m_hooks.toScreen ? m_hooks.toScreen(rect) : std::nullopt;
        if (screen) {
            if (m_hooks.onScrollRegion)
                m_hooks.onScrollRegion(*screen, window);
        } else if (m_hooks.onCancel) {
            m_hooks.onCancel();
        }
        return;
    }
    case Mode::annotate:
    case Mode::captureText:
    case Mode::translate:
        resolveCaptureImage(rect, window, [this](const QImage& image, const QRectF& r, const Layer& layer) {
            deliver(image, r, layer);
        });
        return;
    }
}

void RegionSelectionCompletion::deliver(const QImage& image, const QRectF& rect, const Layer& layer)
{
    switch (m_mode) {
    case Mode::annotate:
        m_composition = CaptureComposition(layer);
        m_compositeBase.reset();
        if (m_hooks.beginAnnotation)
            m_hooks.beginAnnotation(rect, image);
        return;
    case Mode::captureText: captureTextAndFinish(image); return;
    case Mode::translate: finishTranslateRegion(rect, image); return;
    case Mode::record:
    case Mode::scrollCapture: return;
    }
}

void RegionSelectionCompletion::captureTextAndFinish(const QImage& image)
{
    if (m_textCaptureInFlight)
        return;
    m_textCaptureInFlight = true;
    if (!m_hooks.recognizeText) {
        if (m_hooks.onTextCaptured)
            m_hooks.onTextCaptured(QString());
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    // The hooks are copied: the clipboard gets the text even when the overlay is gone.
    m_hooks.recognizeText(image, [this, alive, hooks = m_hooks](std::optional<QString> text) {
        if (text && !text->isEmpty() && hooks.copyText)
            hooks.copyText(*text);
        if (alive.expired() || !*alive.lock())
            return;
        if (m_hooks.onTextCaptured)
            m_hooks.onTextCaptured(text.value_or(QString()));
    });
}

void RegionSelectionCompletion::finishTranslateRegion(const QRectF& rect, const QImage& image)
{
    const std::optional<QRectF> screen = m_hooks.toScreen ? m_hooks.toScreen(rect) : std::nullopt;
    if (m_textCaptureInFlight || !screen) {
        if (m_hooks.onCancel)
            m_hooks.onCancel();
        return;
    }
    m_textCaptureInFlight = true;
    if (m_hooks.onRegionTranslate)
        m_hooks.onRegionTranslate(image, *screen);
}

void RegionSelectionCompletion::grabLayer(const WindowPick& pick,
                                          std::function<void(std::optional<CaptureComposition::Layer>)> done)
{
    const auto fromFrozen = [this, pick, done] {
        if (m_frozen.isNull()) {
            done(std::nullopt);
            return;
        }
        const QRect cut = pixelRect(pick.rect).intersected(m_frozen.rect());
        if (cut.isEmpty()) {
            done(std::nullopt);
            return;
        }
        const QImage crop = m_frozen.copy(cut);
        done(Layer{pick.id, crop, pick.rect, pick.z});
    };
    if (const auto pre = m_images.constFind(pick.id); pre != m_images.cend()) {
        const auto [image, frame] = trimmedWindowDelivery(*pre, pick.fullRect, pick.id);
        done(Layer{pick.id, image, frame, pick.z});
        return;
    }
    if (!m_captureWindow) {
        fromFrozen();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_captureWindow(pick.id, [this, alive, pick, done, fromFrozen](std::optional<QImage> captured) {
        if (alive.expired() || !*alive.lock())
            return;
        if (captured && !captured->isNull()) {
            const auto [image, frame] = trimmedWindowDelivery(*captured, pick.fullRect, pick.id);
            done(Layer{pick.id, image, frame, pick.z});
            return;
        }
        fromFrozen();
    });
}

void RegionSelectionCompletion::appendWindow(const WindowPick& pick, const QRectF& committed)
{
    if (m_composition.contains(pick.id))
        return;
    grabLayer(pick, [this, committed](std::optional<Layer> layer) {
        if (!layer)
            return;
        CaptureComposition copy = m_composition;
        if (copy.insert(*layer))
            applyComposition(copy, committed.united(layer->frame), committed);
    });
}

bool RegionSelectionCompletion::removeWindow(uint32_t window, const QRectF& committed)
{
    CaptureComposition copy = m_composition;
    if (!copy.remove(window))
        return false;
    const std::optional<QRectF> united = copy.unionRect();
    if (!united)
        return false;
    applyComposition(copy, *united, committed);
    return true;
}

void RegionSelectionCompletion::applyComposition(const CaptureComposition& composition, const QRectF& region,
                                                 const QRectF& committed)
{
    const QRectF r = Geometry::snapToPixels(Geometry::clampToBounds(region, m_bounds), m_scale);
    if (r.width() < Geometry::minimumCommittedSide || r.height() < Geometry::minimumCommittedSide)
        return;
    const std::optional<QImage> img = WindowComposite::render(composition.renderLayers(), r, m_scale);
    if (!img)
        return;
    m_composition = composition;
    if (composition.layers.size() >= 2)
        m_compositeBase = WindowComposite::Layer{*img, r};
    else
        m_compositeBase.reset();
    if (m_hooks.applyRegionChange)
        m_hooks.applyRegionChange(committed, r, *img);
}

}  // namespace NebrikShared
