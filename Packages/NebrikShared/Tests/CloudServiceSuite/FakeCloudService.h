#pragma once
// A stand-in cloud translation service on 127.0.0.1 at a random port, so
// that no test ever reaches a real host. Each request is answered by the
// test's script: a status, headers and a body at once, or a body in chunks
// with delays (server-sent events), a connection closed in the middle, or
// nothing at all after the headers (a stall). Lives on the main thread; the
// engines under test call it from their workers while the test waits with
// the event loop running.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <mutex>
#include <utility>

class QTcpSocket;

class FakeCloudService : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };
    struct Chunk {
        int delayMs = 0;
        QByteArray bytes;
    };
    struct Reply {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Sent whole with its length when `chunks` is empty.
        QByteArray body;
        // Sent with chunked transfer encoding, each after its delay.
        QList<Chunk> chunks;
        // After the chunks: close the connection without ending the body.
        bool closeMidStream = false;
        // After the headers (and chunks): send nothing more, keep the connection.
        bool stall = false;
        // Without a length: the body ends when the connection closes.
        bool endByClose = false;
    };
    using Script = std::function<Reply(const Request&)>;

    FakeCloudService();
    ~FakeCloudService() override;

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" and the path.
    QString url(const QString& path = {}) const;
    void setScript(Script script) { m_script = std::move(script); }

    QList<Request> requests() const;
    // Connections the client closed before its reply was complete.
    int closedByClient() const;

    // Every text with "T:" in front, as a chat-completions reply.
    static Reply chatReply(const QStringList& strings);
    // One server-sent event line ("data: …\n\n").
    static QByteArray event(const QByteArray& payload);

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);

    QTcpServer m_server;
    Script m_script;
    mutable std::mutex m_mutex;
    QList<Request> m_requests;
    int m_closedByClient = 0;
};
