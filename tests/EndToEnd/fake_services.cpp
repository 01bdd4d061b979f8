// The services the signing road talks to, faked on 127.0.0.1 for the end-to-end suite: a
// time-stamping authority, the notary service (checking the ES256 tokens of the API key that
// make_signing_material made), its upload store (checking Signature Version 4) and the ticket
// service, which has a ticket for each signed image uploaded. A submission is "In Progress" at
// its first status request and "Accepted" from the second. Prints one line of JSON with the four
// addresses, then serves until it is ended by a signal.
//
//   fake_services <folder made by make_signing_material>

#include "FakeNotaryServices.h"
#include "FakeTimestampAuthority.h"
#include "TestDisk.h"
#include "TicketsForUploads.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_services <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    using vantle::platform::udif::test::readFile;
    const QJsonObject notary =
        QJsonDocument::fromJson(readFile(folder.absoluteFilePath(QStringLiteral("notary.json")))).object();
    const QByteArray publicKey = readFile(folder.absoluteFilePath(QStringLiteral("notary.pub")));
    if (notary.isEmpty() || publicKey.isEmpty()) {
        std::fprintf(stderr, "fake_services: %s holds no notary.json and notary.pub\n",
                     qPrintable(folder.absolutePath()));
        return 1;
    }

    // The servers answer on threads of their own; this one only waits for the signal to end.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    vantle::test::FakeTimestampAuthority timestamps(folder.absolutePath(),
                                                    vantle::test::FakeTimestampAuthority::Answer::Stamp);
    vantle::test::FakeNotaryServices services(publicKey, notary.value("keyID").toString(),
                                              notary.value("issuer").toString());
    services.setStatusSequence({QStringLiteral("In Progress"), QStringLiteral("Accepted")});
    vantle::test::issueTicketsForUploads(services);

    const QJsonObject addresses{{"timestamp", timestamps.address()},
                                {"notary", services.notaryAddress()},
                                {"upload", services.uploadAddress()},
                                {"ticket", services.ticketAddress()}};
    std::printf("%s\n", QJsonDocument(addresses).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
