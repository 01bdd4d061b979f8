#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace vantle::test {

// A time-stamping authority on 127.0.0.1 (a port the system picks), answering RFC 3161 requests
// over HTTP with OpenSSL's TS_RESP_CTX and the test authority's tsa.pem/tsa.key, in a thread of
// its own. It can also answer wrongly, the ways a client must catch.
class FakeTimestampAuthority {
public:
    enum class Answer {
        Stamp,        // a correct token
        WrongNonce,   // a token for the request with another nonce
        WrongImprint, // a token stamping other bytes
        Rejection,    // a refusal (the authority takes no SHA-256 imprint)
        Stall,        // reads the request and never answers
    };

    FakeTimestampAuthority(const QString& certificateFolder, Answer answer);
    ~FakeTimestampAuthority();
    FakeTimestampAuthority(const FakeTimestampAuthority&) = delete;
    FakeTimestampAuthority& operator=(const FakeTimestampAuthority&) = delete;

    QString address() const;
    int requestCount() const { return m_requests; }

private:
    void serve();
    void answer(int connection);

    QString m_folder;
    Answer m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// A loopback address where nothing listens: a port that was bound and closed again.
QString closedLoopbackAddress();

} // namespace vantle::test
