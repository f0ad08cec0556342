#include "NebrikShared/Shared/System/OwnPasteboard.h"

#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "Platform/Bundle/MainBundle.h"

namespace NebrikShared {

using NebrikCore::Representation;
using NebrikCore::Representations;
namespace UTI = NebrikCore::UTI;
namespace ClipboardRepresentations = NebrikPasteboard::ClipboardRepresentations;
using NebrikPasteboard::OwnPasteboardLedger;
using NebrikPasteboard::OwnPasteboardWrite;

void PasteboardItem::setData(const QByteArray& data, const QString& type)
{
    if (!m_data.contains(type))
        m_types.append(type);
    m_data.insert(type, data);
}

std::optional<QByteArray> PasteboardItem::data(const QString& type) const
{
    const auto it = m_data.constFind(type);
    if (it == m_data.constEnd())
        return std::nullopt;
    return *it;
}

QStringList URLWriter::writableTypes() const
{
    return {m_url.isLocalFile() ? UTI::fileURL : UTI::url};
}

std::optional<QByteArray> URLWriter::data(const QString& type) const
{
    if (!writableTypes().contains(type))
        return std::nullopt;
    return m_url.toEncoded();
}

MarkedPasteboardWriter::MarkedPasteboardWriter(std::shared_ptr<const PasteboardWriting> inner,
                                               const PasteboardMarkers& markers)
    : m_inner(std::move(inner))
{
    for (const Representation& marker : markers) {
        m_markerOrder.append(marker.uti);
        if (!m_markers.contains(marker.uti))
            m_markers.insert(marker.uti, marker.data);
    }
}

QStringList MarkedPasteboardWriter::writableTypes() const
{
    return (m_inner ? m_inner->writableTypes() : QStringList{}) + m_markerOrder;
}

std::optional<QByteArray> MarkedPasteboardWriter::data(const QString& type) const
{
    const auto marker = m_markers.constFind(type);
    if (marker != m_markers.constEnd())
        return *marker;
    return m_inner ? m_inner->data(type) : std::nullopt;
}

namespace OwnPasteboard {

namespace {

OwnPasteboardLedger* chooseLedger(Platform::Pasteboard& pasteboard, OwnPasteboardLedger* given)
{
    return given ? given : OwnPasteboardLedger::of(pasteboard.name());
}

Representations representationsOf(const PasteboardObjects& objects)
{
    Representations out;
    for (const auto& object : objects) {
        if (!object)
            continue;
        for (const QString& type : object->writableTypes())
            if (const std::optional<QByteArray> data = object->data(type))
                out.append({type, *data});
    }
    return out;
}

// The first object with the markers: an item gets them set on (a copy of)
// itself, anything else is wrapped.
std::shared_ptr<const PasteboardWriting> marked(const std::shared_ptr<const PasteboardWriting>& object,
                                                const PasteboardMarkers& markers)
{
    if (const auto* item = dynamic_cast<const PasteboardItem*>(object.get())) {
        auto copy = std::make_shared<PasteboardItem>(*item);
        for (const Representation& marker : markers)
            copy->setData(marker.data, marker.uti);
        return copy;
    }
    return std::make_shared<MarkedPasteboardWriter>(object, markers);
}

}  // namespace

PasteboardMarkers markers(OwnPasteboardWrite kind, bool stampsSource, const std::optional<QString>& bundleID)
{
    PasteboardMarkers list;
    if (stampsSource && bundleID)
        list.append({UTI::source, bundleID->toUtf8()});
    if (kind == OwnPasteboardWrite::transient)
        list.append({UTI::transient, QByteArray()});
    return list;
}

bool write(OwnPasteboardWrite kind, const PasteboardObjects& objects, Platform::Pasteboard& pasteboard,
           OwnPasteboardLedger* ledger, bool stampsSource)
{
    const qint64 changeCount = pasteboard.clearContents();
    ledger = chooseLedger(pasteboard, ledger);
    // Registered before the content arrives, so that a recorder never sees the
    // write unregistered.
    if (ledger)
        ledger->registerWrite(changeCount, kind);
    if (objects.isEmpty())
        return true;

    PasteboardObjects toWrite = objects;
    const PasteboardMarkers list = markers(kind, stampsSource, Platform::MainBundle::identifier());
    if (!list.isEmpty() && toWrite.first())
        toWrite.first() = marked(toWrite.first(), list);
    const bool written = pasteboard.write(ClipboardRepresentations::toClipboard(representationsOf(toWrite)));
    // A refused write leaves a cleared pasteboard, not a write of ours.
    if (!written && ledger)
        ledger->forget(changeCount);
    return written;
}

bool write(OwnPasteboardWrite kind, const QString& string, Platform::Pasteboard& pasteboard,
           OwnPasteboardLedger* ledger)
{
    auto item = std::make_shared<PasteboardItem>();
    item->setData(string.toUtf8(), UTI::plainText);
    return write(kind, PasteboardObjects{item}, pasteboard, ledger, true);
}

bool write(OwnPasteboardWrite kind, const QByteArray& data, const QString& type, Platform::Pasteboard& pasteboard,
           OwnPasteboardLedger* ledger)
{
    auto item = std::make_shared<PasteboardItem>();
    item->setData(data, type);
    return write(kind, PasteboardObjects{item}, pasteboard, ledger, true);
}

bool write(OwnPasteboardWrite kind, const QList<QUrl>& fileURLs, Platform::Pasteboard& pasteboard,
           OwnPasteboardLedger* ledger)
{
    PasteboardObjects objects;
    for (const QUrl& url : fileURLs)
        objects.append(std::make_shared<URLWriter>(url));
    return write(kind, objects, pasteboard, ledger, true);
}

Relay relay(OwnPasteboardWrite kind, Platform::Pasteboard& pasteboard, OwnPasteboardLedger* ledger,
            const std::optional<QString>& bundleID, const std::function<bool()>& body)
{
    ledger = chooseLedger(pasteboard, ledger);
    const qint64 before = pasteboard.changeCount();
    const bool handled = body();
    const qint64 after = pasteboard.changeCount();
    if (!handled)
        return {false, false};
    // Nothing changed, or what changed is another program's content: no write
    // of ours to register or to mark.
    if (after == before || !pasteboard.isOwnedByThisProcess())
        return {true, false};
    if (ledger)
        ledger->registerWrite(after, kind);

    const Representations content = ClipboardRepresentations::read(pasteboard);
    if (content.isEmpty())
        return {true, true};
    PasteboardMarkers missing;
    for (const Representation& marker : markers(kind, true, bundleID)) {
        const bool present =
            std::any_of(content.begin(), content.end(), [&](const Representation& r) { return r.uti == marker.uti; });
        if (!present)
            missing.append(marker);
    }
    if (!missing.isEmpty()) {
        pasteboard.addRepresentations(ClipboardRepresentations::toClipboard(missing));
        if (pasteboard.changeCount() != after && ledger)
            ledger->registerWrite(pasteboard.changeCount(), kind);
    }
    return {true, true};
}

}  // namespace OwnPasteboard

}  // namespace NebrikShared
