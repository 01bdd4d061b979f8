#include "FakeHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantle::test {

namespace {

// Bodies above this are not read: nothing the tests send is that large.
constexpr qsizetype kLargestBody = 64 << 20;

bool readMore(int connection, QByteArray& into) {
    char buffer[64 * 1024];
    const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0)
        return false;
    into.append(buffer, qsizetype(count));
    return true;
}

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

FakeHTTPServer::FakeHTTPServer(Handler handler) : m_handler(std::move(handler)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

FakeHTTPServer::~FakeHTTPServer() {
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listener);
}

QString FakeHTTPServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<FakeHTTPServer::Request> FakeHTTPServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeHTTPServer::serve() {
    while (!m_stopping) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (m_stopping)
                return;
            continue;
        }
        answer(connection);
        ::close(connection);
    }
}

void FakeHTTPServer::answer(int connection) {
    QByteArray received;
    qsizetype headerEnd = -1;
    while ((headerEnd = received.indexOf("\r\n\r\n")) < 0) {
        if (!readMore(connection, received))
            return;
    }
    Request request;
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (length < 0 || length > kLargestBody)
        return;
    request.body = received.mid(headerEnd + 4);
    while (request.body.size() < length) {
        if (!readMore(connection, request.body))
            return;
    }
    request.body.truncate(length);
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
    }
    const Response response = m_handler(request);
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) +
                       "\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                       "\r\nConnection: close\r\n\r\n" + response.body;
    qsizetype sent = 0;
    while (sent < reply.size()) {
        const ssize_t count =
            ::send(connection, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += count;
    }
}

} // namespace vantle::test
