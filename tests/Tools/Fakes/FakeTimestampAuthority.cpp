/*
 * Runs a small HTTP server on the loopback interface that turns time-stamp requests into signed
 * replies, or into deliberately wrong ones. The constructor binds a port and starts a thread,
 * which takes one connection at a time, reads the request body, has OpenSSL build the reply and
 * closes the connection. The request is decoded from DER, altered for some answers, encoded again
 * and handed to the response context. Waits for input and the stalled answer watch one stop flag,
 * which the destructor sets before it joins the thread.
 */
#include "FakeTimestampAuthority.h"

#include <QByteArray>
#include <QFile>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/ts.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantle::test {

namespace {

// Port 0 in the zeroed address asks the system for a free port, and getsockname reads back which
// one it gave. Returns -1 if a step fails, with *port left as it was.
int listenOnLoopback(int* port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    *port = ntohs(address.sin_port);
    return listener;
}

// Polls in slices of 50 ms so that the stop flag is noticed even when nothing arrives. False means
// stopping or a poll error; true can also mean that the peer hung up, which a following read
// reports as 0 bytes.
bool waitReadable(int descriptor, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{descriptor, POLLIN, 0};
        const int ready = ::poll(&entry, 1, 50);
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
    return false;
}

// The body of one HTTP request (Content-Length framing, as our client sends it).
QByteArray readRequestBody(int connection, const std::atomic<bool>& stopping) {
    QByteArray data;
    qsizetype bodyStart = -1;
    qsizetype bodyLength = 0;
    while (waitReadable(connection, stopping)) {
        char buffer[4096];
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got <= 0)
            break;
        data.append(buffer, got);
        // Searches all the data gathered so far, not just the last read, so a blank line split
        // over two reads is still found.
        if (bodyStart < 0 && (bodyStart = data.indexOf("\r\n\r\n")) >= 0) {
            bodyStart += 4;
            for (const QByteArray& line : data.left(bodyStart).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    bodyLength = line.mid(15).trimmed().toLongLong();
            }
        }
        // With 100 bytes of headers, blank line included, and a Content-Length of 59, the body is
        // complete at 159 bytes. Without that header the length stays 0 and the result is empty,
        // as it is when the peer closes early.
        if (bodyStart >= 0 && data.size() >= bodyStart + bodyLength)
            return data.mid(bodyStart, bodyLength);
    }
    return {};
}

void writeAll(int connection, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        // One write may take only part of the bytes, so the next continues where it ended.
        const ssize_t wrote = ::write(connection, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (wrote <= 0)
            return;
        sent += wrote;
    }
}

template <typename T> QByteArray der(T* value, int (*encode)(const T*, unsigned char**)) {
    // A null output pointer makes the encoder allocate the buffer, which is why OPENSSL_free must
    // release it after the copy. A negative length, the encoder's error result, becomes an empty
    // array.
    unsigned char* bytes = nullptr;
    const int length = encode(value, &bytes);
    QByteArray encoded(reinterpret_cast<const char*>(bytes), std::max(length, 0));
    OPENSSL_free(bytes);
    return encoded;
}

} // namespace

FakeTimestampAuthority::FakeTimestampAuthority(const QString& certificateFolder, Answer answer)
    : m_folder(certificateFolder), m_answer(answer) {
    // Listening starts before the thread does, so address() is valid once the constructor returns
    // and an early client waits in the backlog.
    m_listener = listenOnLoopback(&m_port);
    m_thread = std::thread([this] { serve(); });
}

FakeTimestampAuthority::~FakeTimestampAuthority() {
    // Without the flag set first, join would not return. The listener is closed last because the
    // thread polls it until it ends.
    m_stopping = true;
    m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString FakeTimestampAuthority::address() const {
    return QStringLiteral("http://127.0.0.1:%1/ts01").arg(m_port);
}

void FakeTimestampAuthority::serve() {
    while (m_listener >= 0 && waitReadable(m_listener, m_stopping)) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

void FakeTimestampAuthority::answer(int connection) {
    const QByteArray body = readRequestBody(connection, m_stopping);
    // Counted before decoding, so malformed and stalled requests are included.
    ++m_requests;
    if (m_answer == Answer::Stall) {
        // Keeps the connection open, so the client meets silence and not a closed socket, until
        // the destructor sets the flag.
        while (!m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
    }
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(body.constData());
    std::unique_ptr<TS_REQ, void (*)(TS_REQ*)> request(d2i_TS_REQ(nullptr, &cursor, long(body.size())),
                                                       TS_REQ_free);
    if (!request) {
        writeAll(connection, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // The wrong answers are correct tokens for a request the client did not send.
    if (m_answer == Answer::WrongNonce) {
        std::unique_ptr<ASN1_INTEGER, void (*)(ASN1_INTEGER*)> other(ASN1_INTEGER_new(), ASN1_INTEGER_free);
        ASN1_INTEGER_set(other.get(), 12345);
        TS_REQ_set_nonce(request.get(), other.get());
    } else if (m_answer == Answer::WrongImprint) {
        // As long as a SHA-256 digest, so a request naming that algorithm still passes OpenSSL's
        // length check and gets a token.
        unsigned char otherDigest[32] = {1, 2, 3};
        TS_MSG_IMPRINT_set_msg(TS_REQ_get_msg_imprint(request.get()), otherDigest, sizeof otherDigest);
    }

    const QByteArray certificate = QFile::encodeName(m_folder + QStringLiteral("/tsa.pem"));
    const QByteArray key = QFile::encodeName(m_folder + QStringLiteral("/tsa.key"));
    std::unique_ptr<BIO, void (*)(BIO*)> certificateFile(BIO_new_file(certificate.constData(), "r"),
                                                         BIO_free_all);
    std::unique_ptr<BIO, void (*)(BIO*)> keyFile(BIO_new_file(key.constData(), "r"), BIO_free_all);
    std::unique_ptr<X509, void (*)(X509*)> signer(
        PEM_read_bio_X509(certificateFile.get(), nullptr, nullptr, nullptr), X509_free);
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> signerKey(
        PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    std::unique_ptr<TS_RESP_CTX, void (*)(TS_RESP_CTX*)> context(TS_RESP_CTX_new(), TS_RESP_CTX_free);
    std::unique_ptr<ASN1_OBJECT, void (*)(ASN1_OBJECT*)> policy(OBJ_txt2obj("1.2.3.4.1", 1),
                                                                ASN1_OBJECT_free);
    TS_RESP_CTX_set_signer_cert(context.get(), signer.get());
    TS_RESP_CTX_set_signer_key(context.get(), signerKey.get());
    TS_RESP_CTX_set_signer_digest(context.get(), EVP_sha256());
    TS_RESP_CTX_set_def_policy(context.get(), policy.get());
    // With only SHA-512 accepted, a SHA-256 request gets a well-formed response whose status is a
    // rejection. It still travels under HTTP 200, so the client has to read the status inside.
    TS_RESP_CTX_add_md(context.get(), m_answer == Answer::Rejection ? EVP_sha512() : EVP_sha256());

    // The response context reads its request as DER from a BIO, so the changes above take effect
    // only through this new encoding. The BIO reads the array in place, so the array must outlive
    // it.
    const QByteArray asked = der<TS_REQ>(request.get(), i2d_TS_REQ);
    std::unique_ptr<BIO, void (*)(BIO*)> input(BIO_new_mem_buf(asked.constData(), int(asked.size())),
                                               BIO_free_all);
    std::unique_ptr<TS_RESP, void (*)(TS_RESP*)> response(TS_RESP_create_response(context.get(), input.get()),
                                                          TS_RESP_free);
    const QByteArray reply = response ? der<TS_RESP>(response.get(), i2d_TS_RESP) : QByteArray();
    writeAll(connection,
             QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/timestamp-reply\r\n") +
                 "Content-Length: " + QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" +
                 reply);
}

QString closedLoopbackAddress() {
    int port = 0;
    const int listener = listenOnLoopback(&port);
    ::close(listener);
    return QStringLiteral("http://127.0.0.1:%1/ts01").arg(port);
}

} // namespace vantle::test
