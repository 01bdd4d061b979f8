#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace vantle::test {

// A small HTTP/1.1 server for the tests on 127.0.0.1 with a port the system picks, answering one
// connection at a time on a thread of its own, each with "Connection: close". It never reaches
// beyond this computer.
class FakeHTTPServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;                       // as sent, percent-encoding kept
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    using Handler = std::function<Response(const Request&)>;

    explicit FakeHTTPServer(Handler handler);
    ~FakeHTTPServer();
    FakeHTTPServer(const FakeHTTPServer&) = delete;
    FakeHTTPServer& operator=(const FakeHTTPServer&) = delete;

    // "http://127.0.0.1:PORT"
    QString address() const;
    // The requests served so far, in order.
    QList<Request> requests() const;

private:
    void serve();
    void answer(int connection);

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    QList<Request> m_requests;
    std::thread m_thread;
};

} // namespace vantle::test
