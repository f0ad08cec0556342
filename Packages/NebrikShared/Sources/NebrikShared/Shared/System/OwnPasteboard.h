#pragma once
// Every write of the shared code to a pasteboard goes through here. Besides the
// content, a write
// - registers the change count it produced in the own-pasteboard ledger, with
//   the kind of the write, so that a clipboard recorder in this program can tell
//   its own writes from other programs';
// - carries the marker types of the common pasteboard-marker convention: the
//   source (this program's bundle identifier) and, for transient writes, the
//   transient marker, so that other clipboard managers can see who wrote and
//   whether to keep it.
// Either the write functions clear the pasteboard and write the given objects,
// or relay() lets a caller's body write (a copy sent to the focused widget) and
// then adds the missing markers to what it wrote.
#include "NebrikCore/Models/Representation.h"
#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QMap>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

// An object that can write itself to a pasteboard: its types, in order of
// preference, and the data of each.
class PasteboardWriting {
public:
    virtual ~PasteboardWriting() = default;
    virtual QStringList writableTypes() const = 0;
    virtual std::optional<QByteArray> data(const QString& type) const = 0;
};

// A pasteboard item made of data set per type (a later setData of the same type
// replaces the data and keeps the type's place).
class PasteboardItem final : public PasteboardWriting {
public:
    void setData(const QByteArray& data, const QString& type);
    QStringList writableTypes() const override { return m_types; }
    std::optional<QByteArray> data(const QString& type) const override;

private:
    QStringList m_types;
    QMap<QString, QByteArray> m_data;
};

// One URL as a pasteboard object: a file URL, or a link.
class URLWriter final : public PasteboardWriting {
public:
    explicit URLWriter(QUrl url) : m_url(std::move(url)) {}
    QStringList writableTypes() const override;
    std::optional<QByteArray> data(const QString& type) const override;

private:
    QUrl m_url;
};

using PasteboardMarkers = QList<NebrikCore::Representation>;

// Writes another object with markers beside it. When a marker type is given
// twice the first data wins; every type keeps its place in the order given.
class MarkedPasteboardWriter final : public PasteboardWriting {
public:
    MarkedPasteboardWriter(std::shared_ptr<const PasteboardWriting> inner, const PasteboardMarkers& markers);
    QStringList writableTypes() const override;
    std::optional<QByteArray> data(const QString& type) const override;

    const std::shared_ptr<const PasteboardWriting>& inner() const { return m_inner; }

private:
    std::shared_ptr<const PasteboardWriting> m_inner;
    QMap<QString, QByteArray> m_markers;
    QStringList m_markerOrder;
};

namespace OwnPasteboard {

struct Relay {
    // The body reported that it handled the action.
    bool handled = false;
    // This program wrote to the pasteboard while the body ran.
    bool wrote = false;
    friend bool operator==(const Relay&, const Relay&) = default;
};

using PasteboardObjects = QList<std::shared_ptr<const PasteboardWriting>>;

// The source marker first (when stamped and a bundle identifier is given), then
// the transient marker for transient writes.
PasteboardMarkers markers(NebrikPasteboard::OwnPasteboardWrite kind, bool stampsSource,
                          const std::optional<QString>& bundleID);

// Clears the pasteboard and writes the objects, the first one marked. With no
// ledger given, writes to the general pasteboard go to the shared ledger. Answers
// the window system's answer, or true when there was nothing to write.
bool write(NebrikPasteboard::OwnPasteboardWrite kind, const PasteboardObjects& objects,
           Platform::Pasteboard& pasteboard, NebrikPasteboard::OwnPasteboardLedger* ledger = nullptr,
           bool stampsSource = true);
// One item with the string as UTF-8 plain text.
bool write(NebrikPasteboard::OwnPasteboardWrite kind, const QString& string, Platform::Pasteboard& pasteboard,
           NebrikPasteboard::OwnPasteboardLedger* ledger = nullptr);
// One item with the data under the given type identifier.
bool write(NebrikPasteboard::OwnPasteboardWrite kind, const QByteArray& data, const QString& type,
           Platform::Pasteboard& pasteboard, NebrikPasteboard::OwnPasteboardLedger* ledger = nullptr);
// The file URLs, one object each, in order.
bool write(NebrikPasteboard::OwnPasteboardWrite kind, const QList<QUrl>& fileURLs, Platform::Pasteboard& pasteboard,
           NebrikPasteboard::OwnPasteboardLedger* ledger = nullptr);

// Runs the body once and, when it wrote, registers the write and adds the
// markers that the written content lacks. A write counts only when the
// pasteboard changed while the body ran and holds content of this program
// afterwards: a change by another program in between is not taken for ours.
Relay relay(NebrikPasteboard::OwnPasteboardWrite kind, Platform::Pasteboard& pasteboard,
            NebrikPasteboard::OwnPasteboardLedger* ledger, const std::optional<QString>& bundleID,
            const std::function<bool()>& body);

}  // namespace OwnPasteboard

}  // namespace NebrikShared
