#pragma once
// The translation engine of the cloud services: an OpenAI-compatible chat
// service, the Anthropic messages service and DeepL. One value serves all
// three; its backend says which service it talks to.
//
// A call drops blank requests, cuts the rest into batches (a few texts or
// characters each), sends at most `maxInFlight` batches at a time, and answers
// one result per request in request order (a blank request with itself). One
// failed batch fails the call: the others are aborted and waited for. A call
// with a partial-text callback and exactly one text streams from a chat
// service instead, and counts only when the service said the answer was
// complete.
//
// Every exchange goes through an HttpTransport (Platform), which the services
// give on each request, so that the network module is opened by the first
// request, not by making an engine. No header and no body is ever written to
// the translation log; a service's own messages are, and the log cuts the key
// out of them.
//
// Threads: `translate` blocks and is called on a worker thread (the
// service's); batches run on threads of their own with the caller's current
// diagnostic run bound; the partial-text callback is called on the streaming
// thread.
#include "NebrikCore/Translation/TranslationError.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikCore/Translation/TranslationProviding.h"
#include "Platform/Network/HttpTransport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class CloudTranslationProvider final : public NebrikCore::TranslationProviding {
public:
    struct OpenAICompatible {
        QString endpoint;
        QString model;
        friend bool operator==(const OpenAICompatible&, const OpenAICompatible&) = default;
    };
    struct Anthropic {
        QString endpoint;
        QString model;
        friend bool operator==(const Anthropic&, const Anthropic&) = default;
    };
    struct DeepL {
        bool usesFreeAPI = true;
        friend bool operator==(const DeepL&, const DeepL&) = default;
    };
    using Backend = std::variant<OpenAICompatible, Anthropic, DeepL>;

    struct BatchLimits {
        int maxItems;
        int maxCharacters;
        int maxInFlight;
        friend bool operator==(const BatchLimits&, const BatchLimits&) = default;
    };

    // What every exchange needs that the engine does not own.
    struct Services {
        // Answered at each request; nullptr fails it as a network failure.
        std::function<Platform::HttpTransport*()> transport = &Platform::HttpTransport::system;
        // Times the stages and throttles the partial text; must outlive the engine.
        const Platform::Scheduler* clock = nullptr;
        // Tests only: where DeepL is reached instead of its hosts ("http://127.0.0.1:8080").
        std::optional<QUrl> deepLBaseURL;
        // Per exchange: no byte moving for this long, and the whole exchange.
        double transferTimeout = 60;
        double totalTimeout = 120;
    };

    static constexpr double timeout = 60;
    static inline const QString deepLFreeHost = QStringLiteral("api-free.deepl.com");
    static inline const QString deepLProHost = QStringLiteral("api.deepl.com");
    static inline const QString openAIDomain = QStringLiteral("openai.com");
    static inline const QString anthropicVersion = QStringLiteral("2023-06-01");

    CloudTranslationProvider(Backend backend, QString apiKey, QString providerName, Services services);
    // The backend of a configuration's kind (the on-device kind counts as
    // OpenAI-compatible), named by the configuration's display name.
    CloudTranslationProvider(const NebrikCore::TranslationProviderConfiguration& configuration, QString apiKey,
                             Services services);

    static Backend backend(const NebrikCore::TranslationProviderConfiguration& configuration);
    static BatchLimits limits(const Backend& backend);
    // "openai-compatible", "anthropic" or "deepl".
    static QString id(const Backend& backend);
    // The name when it is not empty, else one told by the backend.
    static QString displayName(const Backend& backend, const QString& providerName);

    const Backend& backend() const { return m_backend; }
    QString id() const override { return id(m_backend); }
    QString displayName() const override { return displayName(m_backend, m_providerName); }

    QList<NebrikCore::TranslationResult> translate(const QList<NebrikCore::TranslationRequest>& requests,
                                                   const std::optional<QString>& source, const QString& target,
                                                   std::stop_token cancel) override;
    QList<NebrikCore::TranslationResult> translate(const QList<NebrikCore::TranslationRequest>& requests,
                                                   const std::optional<QString>& source, const QString& target,
                                                   std::stop_token cancel, const PartialText& onPartial) override;

    // Batches in input order: a batch closes before a request that would make
    // it hold more than maxItems requests or maxCharacters characters; a
    // request longer than that alone forms a batch of its own.
    static QList<QList<NebrikCore::TranslationRequest>> split(const QList<NebrikCore::TranslationRequest>& requests,
                                                              const BatchLimits& limits);

    // --- Wire formats of the chat services

    // The endpoint trimmed, "https://" put in front when it names no scheme,
    // trailing slashes dropped and the suffix appended unless it ends with it.
    static std::optional<QUrl> chatCompletionsURL(const QString& endpoint);
    static std::optional<QUrl> anthropicMessagesURL(const QString& endpoint);
    // Whether a request to the address would carry its key unencrypted: any
    // scheme but https, except plain http to this computer's loopback
    // interface (localhost, 127.0.0.0/8, ::1), where nothing leaves it.
    static bool sendsKeyInClear(const QUrl& url);
    // The same for an endpoint as typed; false for one left empty.
    static bool sendsKeyInClear(const QString& endpoint);
    // The English name of a language code; the code itself when there is none.
    static QString languageName(const QString& code);
    static QString systemPrompt(const std::optional<QString>& source, const QString& target);
    static QString streamingSystemPrompt(const std::optional<QString>& source, const QString& target);
    // 4 × the characters of the batch, within 1024 … 8192.
    static int anthropicMaxTokens(const QList<NebrikCore::TranslationRequest>& batch);
    static QByteArray chatBody(const QList<NebrikCore::TranslationRequest>& batch, const QString& model,
                               const std::optional<QString>& source, const QString& target);
    static QByteArray anthropicBody(const QList<NebrikCore::TranslationRequest>& batch, const QString& model,
                                    const std::optional<QString>& source, const QString& target);
    // The answer text of a reply; throws TranslationFailure.
    static QString chatContent(const QByteArray& body);
    static QString anthropicContent(const QByteArray& body);
    // The strings of a model's answer, tolerant of fences and remarks; a
    // single expected text is taken whole when no array of one is found.
    static QStringList parseStringArray(const QString& answer, qsizetype expectedCount);

    // --- DeepL

    static QString deepLCode(const QString& code, bool isTarget);
    // The results of a reply to the batch; throws TranslationFailure.
    static QList<NebrikCore::TranslationResult> deepLResults(const QByteArray& body,
                                                             const QList<NebrikCore::TranslationRequest>& batch,
                                                             const std::optional<QString>& source,
                                                             const QString& target);

    // --- Statuses and transport failures

    // Nothing for 200 … 299; else throws TranslationFailure (provider).
    static void checkStatus(int status, const QByteArray& body);
    // The same for a stream, reading at most 2,048 bytes of an error body.
    static void checkStreamStatus(Platform::HttpStream& stream);
    static NebrikCore::TranslationError transportError(const Platform::HttpFailure& failure);
    static constexpr qsizetype excerptBytes = 300;
    static constexpr qsizetype streamErrorBytes = 2048;

    // --- Streaming

    // What one line of a server-sent event stream says.
    struct StreamLine {
        enum class Kind {
            skip,   // not data, empty, not JSON, or an event that adds nothing
            piece,  // text to append
            error,  // the service's error event, with its message
            done,   // the end of the answer (a complete one for `complete`)
        };
        Kind kind = Kind::skip;
        QString text;
        // For done: the marker of a complete answer of this backend arrived
        // ("[DONE]" for chat completions, "message_stop" for Anthropic).
        bool complete = false;
        friend bool operator==(const StreamLine&, const StreamLine&) = default;
    };
    static StreamLine readStreamLine(const QByteArray& line, const Backend& backend);
    // Partial text goes to the callback at most once per this many seconds
    // (the first piece and the final text always go).
    static constexpr double partialInterval = 0.05;

private:
    QList<NebrikCore::TranslationResult> translateBatches(const QList<NebrikCore::TranslationRequest>& requests,
                                                          const std::optional<QString>& source, const QString& target,
                                                          std::stop_token cancel);
    QList<NebrikCore::TranslationResult> translateBatch(const QList<NebrikCore::TranslationRequest>& batch,
                                                        const std::optional<QString>& source, const QString& target,
                                                        std::stop_token stop) const;
    QList<NebrikCore::TranslationResult> translateViaChat(const QList<NebrikCore::TranslationRequest>& batch,
                                                          const std::optional<QString>& source, const QString& target,
                                                          std::stop_token stop) const;
    QList<NebrikCore::TranslationResult> translateViaDeepL(const QList<NebrikCore::TranslationRequest>& batch,
                                                           const std::optional<QString>& source, const QString& target,
                                                           std::stop_token stop) const;
    QString streamOne(const QString& text, const std::optional<QString>& source, const QString& target,
                      std::stop_token stop, const PartialText& onPartial) const;
    Platform::HttpRequest streamingRequest(const QString& text, const std::optional<QString>& source,
                                           const QString& target) const;
    Platform::HttpRequest request(const QUrl& url, const QByteArray& body) const;
    Platform::HttpReply send(const Platform::HttpRequest& request, std::stop_token stop) const;
    // Sends the body, notes the exchange in the diagnostics, and throws
    // TranslationFailure on a status outside 200 … 299.
    Platform::HttpReply post(const QUrl& url, const QByteArray& body, std::stop_token stop) const;
    std::unique_ptr<Platform::HttpStream> open(const Platform::HttpRequest& request, std::stop_token stop) const;
    Platform::HttpTransport& transport() const;
    double seconds() const;

    Backend m_backend;
    QString m_apiKey;
    QString m_providerName;
    Services m_services;
};

}  // namespace NebrikShared
