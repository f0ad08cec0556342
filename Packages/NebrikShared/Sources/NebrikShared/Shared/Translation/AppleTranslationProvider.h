#pragma once
// The on-device translation engine: apertium with the distribution's pair
// packages. It drops blank segments, finds the pair's installed mode (a
// missing one is `languagePackMissing` when a package would install it and
// `unsupportedPair` otherwise, before any process starts), detects an unknown
// source from the kept texts, and hands the batch to the host, which runs it
// in one apertium process in its turn.
//
// A batch either translates every kept segment or fails as a whole: a segment
// is never answered with its own text as if that were its translation. A
// failed process is `provider` with a message naming the pair; a cancelled
// call ends its process group and is `cancelled`.
//
// Threads: `translate` blocks and is called on a worker thread (the
// service's); stage lines go to the caller's current diagnostic run.
#include "NebrikCore/Translation/TranslationProviding.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace NebrikShared {

class AppleTranslationHost;

class AppleTranslationProvider final : public NebrikCore::TranslationProviding {
public:
    // The language of a text ("es"), or none when it cannot be told.
    using Detector = std::function<std::optional<QString>(QStringView text)>;

    AppleTranslationProvider(AppleTranslationHost& host, Detector detector, bool allowsDownloadPrompt);

    bool allowsDownloadPrompt() const { return m_allowsDownloadPrompt; }

    QString id() const override;
    QString displayName() const override;
    using TranslationProviding::translate;
    QList<NebrikCore::TranslationResult> translate(const QList<NebrikCore::TranslationRequest>& requests,
                                                   const std::optional<QString>& source, const QString& target,
                                                   std::stop_token cancel) override;

private:
    AppleTranslationHost& m_host;
    Detector m_detector;
    bool m_allowsDownloadPrompt;
};

}  // namespace NebrikShared
