// The HTTP module: QtNetwork is loaded with it by the first cloud request,
// never at launch. Each exchange has a network access manager of its own on
// the calling worker thread, which waits in a local event loop: nothing is
// shared between exchanges (no cookie jar, no cache, no credentials, no
// connection reuse), and no thread of the module outlives a call.
#include "Platform/Network/HttpModule.h"
#include "Platform/Network/HttpTransport.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Platform::HttpFailure;
using Platform::HttpHeaders;
using Platform::HttpRequest;

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Statuses the platform reports as errors although a reply with a body came:
// the content (2xx codes) and server (4xx codes) ranges of QNetworkReply.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// One exchange, alive on the calling thread while the call waits.
class Exchange {
public:
    Exchange(const HttpRequest& request, std::stop_token stop, qint64 maxBuffered) : m_maxBuffered(maxBuffered)
    {
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        if (isLoopback(request.url))
            m_manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest qrequest(request.url);
        for (const auto& [name, value] : request.headers)
            qrequest.setRawHeader(name, value);
        qrequest.setTransferTimeout(int(std::max(0.001, request.transferTimeout) * 1000));
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        qrequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        qrequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        qrequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        qrequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        m_reply = m_manager.sendCustomRequest(qrequest, request.method, request.body);

        QObject::connect(m_reply, &QNetworkReply::readyRead, [this] { take(); });
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, [this] { m_loop.quit(); });
        QObject::connect(m_reply, &QNetworkReply::finished, [this] {
            take();
            m_finished = true;
            m_loop.quit();
        });
        m_total.setSingleShot(true);
        QObject::connect(&m_total, &QTimer::timeout, [this] { end(m_timedOut); });
        m_total.start(int(std::max(0.001, request.totalTimeout) * 1000));

        // The stop callback may run on any thread: it only queues the abort
        // to this one, and the reply outlives it.
        QPointer<QNetworkReply> reply = m_reply;
        m_stopCallback.emplace(std::move(stop), [this, reply] {
            if (reply)
                QMetaObject::invokeMethod(
                    reply, [this] { end(m_cancelled); }, Qt::QueuedConnection);
        });
    }

    ~Exchange()
    {
        m_stopCallback.reset();
        m_total.stop();
        if (!m_finished) {
            QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
            m_reply->abort();
        }
        delete m_reply;
    }

    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Waits until the predicate holds or the exchange finished.
    void waitFor(const std::function<bool()>& ready)
    {
        while (!m_finished && !ready())
            m_loop.exec();
    }
    void waitForHeaders()
    {
        waitFor([this] { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); });
    }
    void waitForEnd()
    {
        waitFor([] { return false; });
    }

    // Throws when the exchange ended by a failure: ours (cancel, time-out,
    // size) or the transfer's. A reply whose status came is no failure unless
    // its body broke off.
    void throwIfFailed() const
    {
        if (m_cancelled)
            throw HttpFailure(HttpFailure::Kind::cancelled, QStringLiteral("cancelled"));
        if (m_timedOut)
            throw HttpFailure(HttpFailure::Kind::network, QStringLiteral("the transfer took too long"));
        if (m_tooLarge)
            throw HttpFailure(HttpFailure::Kind::network, QStringLiteral("reply too large"));
        if (!m_finished)
            return;
        const QNetworkReply::NetworkError error = m_reply->error();
        if (error == QNetworkReply::NoError || (status() > 0 && isHttpStatusError(error)))
            return;
        // The transfer time-out aborts the reply as if it had been cancelled.
        if (error == QNetworkReply::OperationCanceledError)
            throw HttpFailure(HttpFailure::Kind::network, QStringLiteral("the server stopped answering"));
        throw HttpFailure(HttpFailure::Kind::network, m_reply->errorString());
    }

    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    HttpHeaders headers() const
    {
        HttpHeaders result;
        for (const auto& pair : m_reply->rawHeaderPairs())
            result.append({pair.first, pair.second});
        return result;
    }
    QByteArray& buffer() { return m_buffer; }

private:
    void take()
    {
        // A reply the platform aborted itself (its transfer time-out) is closed.
        if (m_reply->isOpen())
            m_buffer += m_reply->readAll();
        if (m_buffer.size() > m_maxBuffered)
            end(m_tooLarge);
        m_loop.quit();
    }
    void end(bool& reason)
    {
        if (m_finished)
            return;
        reason = true;
        QObject::disconnect(m_reply, nullptr, nullptr, nullptr);
        m_reply->abort();
        m_finished = true;
        m_loop.quit();
    }

    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    QEventLoop m_loop;
    QTimer m_total;
    const qint64 m_maxBuffered;
    QByteArray m_buffer;
    bool m_finished = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    bool m_cancelled = false;
    std::optional<std::stop_callback<std::function<void()>>> m_stopCallback;
};

class NetworkStream final : public Platform::HttpStream {
public:
    NetworkStream(const HttpRequest& request, std::stop_token stop)
        // The unread part of the body is at most one line (and what came with it).
        : m_exchange(request, std::move(stop), 2 * Platform::HttpTransport::maxLineBytes + 65536)
    {
        m_exchange.waitForHeaders();
        m_exchange.throwIfFailed();
        if (m_exchange.status() <= 0)
            throw HttpFailure(HttpFailure::Kind::network, QStringLiteral("no reply"));
    }

    int status() const override { return m_exchange.status(); }
    Platform::HttpHeaders headers() const override { return m_exchange.headers(); }

    std::optional<QByteArray> readLine() override
    {
        QByteArray& buffer = m_exchange.buffer();
        m_exchange.waitFor(
            [&] { return buffer.contains('\n') || buffer.size() > Platform::HttpTransport::maxLineBytes; });
        qsizetype end = buffer.indexOf('\n');
        if ((end < 0 ? buffer.size() : end) > Platform::HttpTransport::maxLineBytes)
            throw HttpFailure(HttpFailure::Kind::network, QStringLiteral("reply too large"));
        m_exchange.throwIfFailed();
        if (end < 0) {
            if (buffer.isEmpty())
                return std::nullopt;
            end = buffer.size();
        }
        QByteArray line = buffer.left(end);
        buffer.remove(0, std::min(buffer.size(), end + 1));
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }

    QByteArray read(qint64 count) override
    {
        QByteArray& buffer = m_exchange.buffer();
        m_exchange.waitFor([&] { return buffer.size() >= count; });
        const QByteArray part = buffer.left(count);
        buffer.remove(0, part.size());
        if (part.size() < count)
            m_exchange.throwIfFailed();
        return part;
    }

private:
    Exchange m_exchange;
};

class NetworkTransport final : public Platform::HttpTransport {
public:
    NetworkTransport()
    {
        // The desktop's proxy settings (the proxy variables); loopback
        // addresses always go direct.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }

    Platform::HttpReply send(const HttpRequest& request, std::stop_token stop) override
    {
        Exchange exchange(request, std::move(stop), request.maxBodyBytes);
        exchange.waitForEnd();
        exchange.throwIfFailed();
        return {exchange.status(), exchange.headers(), exchange.buffer()};
    }

    std::unique_ptr<Platform::HttpStream> open(const HttpRequest& request, std::stop_token stop) override
    {
        return std::make_unique<NetworkStream>(request, std::move(stop));
    }
};

Platform::HttpTransport* transport()
{
    static NetworkTransport instance;
    return &instance;
}

const Platform::HttpModule::ModuleEntryPoints entryPoints{Platform::HttpModule::kModuleVersion, &transport};

}  // namespace

extern "C" __attribute__((visibility("default"))) const Platform::HttpModule::ModuleEntryPoints* stiktoHttpEntryPoints()
{
    return &entryPoints;
}
