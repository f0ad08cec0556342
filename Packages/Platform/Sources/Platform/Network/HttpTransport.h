#pragma once
// HTTP for code that runs on worker threads: send one request and get back
// the whole reply, or open a stream and read its body line by line.
//
// Every call blocks its thread until the answer is there, and none may be made
// on the main thread. The stop token ends an exchange at once: its connection
// is closed and the call fails as cancelled. A received reply is a reply
// whatever its status; redirects are never followed (a 3xx comes back as it
// is), so a request that carries a key never reaches another host. Nothing is
// remembered between exchanges: no cookies, no cache, no credentials.
//
// The transport of the system (system()) lives in libstikto-http.so over the
// platform's network library, opened by the first call of system(); tests use
// scripted transports of their own.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace Platform {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QUrl url;
    QByteArray method = "POST";
    // Sent in this order.
    HttpHeaders headers;
    QByteArray body;
    // The exchange fails when no byte moves for this long (seconds).
    double transferTimeout = 60;
    // The exchange fails when the whole of it takes longer (seconds).
    double totalTimeout = 120;
    // A reply body beyond this many bytes fails the exchange ("reply too large").
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};

struct HttpReply {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
};

// Why an exchange ended without a reply (or why a stream broke off).
class HttpFailure : public std::exception {
public:
    enum class Kind { cancelled, network };
    HttpFailure(Kind kind, QString description)
        : m_kind(kind), m_description(std::move(description)), m_what(m_description.toUtf8())
    {}
    Kind kind() const { return m_kind; }
    // The transfer failure's own description ("Connection refused").
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};

// The body of a reply still arriving. Destroying it closes the connection.
class HttpStream {
public:
    virtual ~HttpStream() = default;
    virtual int status() const = 0;
    virtual HttpHeaders headers() const = 0;
    // The next line of the body without its "\n" or "\r\n"; a last line
    // without a line break counts; none at the end of the body. Fails with
    // HttpFailure when the transfer breaks off, is cancelled, times out, or a
    // line grows beyond maxLineBytes ("reply too large").
    virtual std::optional<QByteArray> readLine() = 0;
    // Up to `count` bytes from where reading stands; fewer only at the end.
    virtual QByteArray read(qint64 count) = 0;
};

class HttpTransport {
public:
    // A stream line longer than this fails the stream.
    static constexpr qint64 maxLineBytes = 1024 * 1024;

    virtual ~HttpTransport() = default;
    // Waits for the whole reply.
    virtual HttpReply send(const HttpRequest& request, std::stop_token stop) = 0;
    // Waits for the reply's status and headers; the stop token keeps ending
    // the stream until it is destroyed.
    virtual std::unique_ptr<HttpStream> open(const HttpRequest& request, std::stop_token stop) = 0;

    // The system's transport (the module's single instance), or nullptr when
    // the module is missing. Any thread.
    static HttpTransport* system();
    // Whether system() has opened the module.
    static bool isLoaded();
};

}  // namespace Platform
