#pragma once
// An HTTP transport for tests that opens no socket: each request is answered
// by the test's handler (which may block until the test lets it go, or honour
// the stop token), each stream by the test's script of lines. Records every
// request. Any thread.
#include "Platform/Network/HttpTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <mutex>

class ScriptedHttpTransport final : public Platform::HttpTransport {
public:
    using Handler = std::function<Platform::HttpReply(const Platform::HttpRequest&, std::stop_token)>;

    struct StreamScript {
        int status = 200;
        // Lines in order, each with the clock's step before it.
        QList<QByteArray> lines;
        // What read() answers (an error body).
        QByteArray body;
        // Called before line i is handed out (to move a clock, say).
        std::function<void(qsizetype index)> beforeLine;
        // Thrown after the last line instead of ending the stream.
        std::optional<Platform::HttpFailure> breaksOff;
    };
    using StreamHandler = std::function<StreamScript(const Platform::HttpRequest&)>;

    Handler handler;
    StreamHandler streamHandler;

    Platform::HttpReply send(const Platform::HttpRequest& request, std::stop_token stop) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        return handler(request, std::move(stop));
    }

    std::unique_ptr<Platform::HttpStream> open(const Platform::HttpRequest& request, std::stop_token) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        return std::make_unique<Stream>(streamHandler(request), m_bytesRead);
    }

    // Forgets the requests and the bytes read.
    void reset()
    {
        const std::lock_guard lock(m_mutex);
        m_requests.clear();
        m_bytesRead = 0;
    }

    QList<Platform::HttpRequest> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Bytes the engine read from stream bodies with read().
    qsizetype bytesRead() const { return m_bytesRead; }

    // The strings of a chat request's user message (the JSON array it carries).
    static QStringList chatTexts(const Platform::HttpRequest& request)
    {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QJsonArray messages = body.value(QLatin1String("messages")).toArray();
        const QByteArray content = messages.last().toObject().value(QLatin1String("content")).toString().toUtf8();
        QStringList texts;
        for (const QJsonValue& value : QJsonDocument::fromJson(content).array())
            texts.append(value.toString());
        return texts;
    }
    // A chat-completions reply whose answer is the array of the strings.
    static Platform::HttpReply chatReply(const QStringList& strings)
    {
        const QByteArray answer = QJsonDocument(QJsonArray::fromStringList(strings)).toJson(QJsonDocument::Compact);
        const QJsonObject message{{QLatin1String("role"), QStringLiteral("assistant")},
                                  {QLatin1String("content"), QString::fromUtf8(answer)}};
        const QJsonObject body{
            {QLatin1String("choices"), QJsonArray{QJsonObject{{QLatin1String("message"), message}}}}};
        return {200, {}, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }
    // Every text with "T:" in front.
    static QStringList echoed(const QStringList& texts)
    {
        QStringList result;
        for (const QString& text : texts)
            result.append(QStringLiteral("T:") + text);
        return result;
    }

private:
    class Stream final : public Platform::HttpStream {
    public:
        Stream(StreamScript script, qsizetype& bytesRead) : m_script(std::move(script)), m_bytesRead(bytesRead) {}
        int status() const override { return m_script.status; }
        Platform::HttpHeaders headers() const override { return {}; }
        std::optional<QByteArray> readLine() override
        {
            if (m_next < m_script.lines.size()) {
                if (m_script.beforeLine)
                    m_script.beforeLine(m_next);
                return m_script.lines[m_next++];
            }
            if (m_script.breaksOff)
                throw *m_script.breaksOff;
            return std::nullopt;
        }
        QByteArray read(qint64 count) override
        {
            const QByteArray part = m_script.body.left(count);
            m_bytesRead += part.size();
            return part;
        }

    private:
        StreamScript m_script;
        qsizetype& m_bytesRead;
        qsizetype m_next = 0;
    };

    mutable std::mutex m_mutex;
    QList<Platform::HttpRequest> m_requests;
    qsizetype m_bytesRead = 0;
};
