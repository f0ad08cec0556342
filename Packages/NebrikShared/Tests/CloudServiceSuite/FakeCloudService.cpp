#include "FakeCloudService.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

QByteArray FakeCloudService::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

FakeCloudService::FakeCloudService()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    m_server.listen(QHostAddress::LocalHost, 0);
}

FakeCloudService::~FakeCloudService() = default;

QString FakeCloudService::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

QList<FakeCloudService::Request> FakeCloudService::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int FakeCloudService::closedByClient() const
{
    const std::lock_guard lock(m_mutex);
    return m_closedByClient;
}

FakeCloudService::Reply FakeCloudService::chatReply(const QStringList& strings)
{
    const QByteArray answer = QJsonDocument(QJsonArray::fromStringList(strings)).toJson(QJsonDocument::Compact);
    const QJsonObject message{{"role", "assistant"}, {"content", QString::fromUtf8(answer)}};
    Reply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", message}}}}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

QByteArray FakeCloudService::event(const QByteArray& payload)
{
    return "data: " + payload + "\n\n";
}

void FakeCloudService::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty("complete", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (!socket->property("complete").toBool() && socket->property("answering").toBool()) {
                const std::lock_guard lock(m_mutex);
                ++m_closedByClient;
            }
            socket->deleteLater();
        });
    }
}

void FakeCloudService::read(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0 || socket->property("answering").toBool())
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("answering", true);
    {
        const std::lock_guard lock(m_mutex);
        m_requests.append(request);
    }
    answer(socket, m_script ? m_script(request) : Reply{404, {}, "no script"});
}

void FakeCloudService::answer(QTcpSocket* socket, const Reply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    const bool chunked = !reply.chunks.isEmpty() || (reply.stall && reply.body.isEmpty());
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!reply.endByClose)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (!chunked) {
        socket->write(reply.body);
        if (reply.stall)
            return;
        socket->setProperty("complete", true);
        socket->disconnectFromHost();
        return;
    }
    // The chunks go out one after another, each after its delay.
    QPointer<QTcpSocket> guard(socket);
    int delay = 0;
    for (const Chunk& chunk : reply.chunks) {
        delay += chunk.delayMs;
        QTimer::singleShot(delay, this, [guard, bytes = chunk.bytes] {
            if (guard)
                guard->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
        });
    }
    QTimer::singleShot(delay, this, [guard, reply] {
        if (!guard || reply.stall)
            return;
        if (reply.closeMidStream) {
            guard->setProperty("complete", true);
            guard->abort();
            return;
        }
        guard->write("0\r\n\r\n");
        guard->setProperty("complete", true);
        guard->disconnectFromHost();
    });
}
