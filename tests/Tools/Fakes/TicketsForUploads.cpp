#include "TicketsForUploads.h"

#include "Tools/codesign/SignedCode.h"

#include <QTemporaryFile>

namespace vantle::test {

void issueTicketsForUploads(FakeNotaryServices& services) {
    services.setOnUpload([&services](const QByteArray& upload) {
        // The signature reader works on files.
        QTemporaryFile image;
        if (!image.open() || image.write(upload) != upload.size() || !image.flush())
            return;
        try {
            const QByteArray cdHash = codesign::SignedCode::open(image.fileName()).cdHash().left(20);
            services.addTicket(QStringLiteral("2/2/") + QString::fromLatin1(cdHash.toHex()),
                               QByteArray("s8ch") + QByteArray(512, '\x5a'));
        } catch (...) {
            // Unsigned or damaged: the lookup will say the record is not found.
        }
    });
}

} // namespace vantle::test
