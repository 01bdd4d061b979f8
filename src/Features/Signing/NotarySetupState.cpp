#include "Features/Signing/NotarySetupState.h"

#include "DMGEngine/BuildError.h"
#include "Platform/CancellationError.h"
#include "Platform/GuiThread.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"
#include "Services/Notarization.h"

#include <QPointer>
#include <QThreadPool>

namespace vantle {

using platform::UserDefaultKeys::notaryKeychainProfile;

NotarySetupState::NotarySetupState(platform::UserDefaults& defaults, Store store, Validate validate,
                                   QObject* parent)
    : QObject(parent), existing(defaults.stringValue(QString::fromLatin1(notaryKeychainProfile))),
      name(QStringLiteral("Vantle")), m_defaults(defaults), m_store(std::move(store)),
      m_validate(std::move(validate)) {}

NotarySetupState::~NotarySetupState() {
    m_cancellation.cancel();
}

NotarySetupState::Store NotarySetupState::defaultStore() {
    return [](const QString& profile, const Notarization::Credentials& credentials,
              const CancellationToken& cancellation) {
        // No line callback: the tool's output reaches no log.
        Notarization::storeCredentials(profile, credentials, {}, cancellation);
    };
}

NotarySetupState::Validate NotarySetupState::defaultValidate() {
    return &Notarization::validateProfile;
}

bool NotarySetupState::canUse() const {
    return !existing.isEmpty() && !m_working;
}

bool NotarySetupState::canSave() const {
    if (m_working || name.isEmpty())
        return false;
    if (method == NotarySetupMethod::appleID)
        return false;
    return !keyPath.isEmpty() && !keyID.isEmpty();
}

QString NotarySetupState::appleIDUnavailable() {
    return localized("No public notary interface takes an Apple ID: use an App Store Connect API key.");
}

Notarization::Credentials NotarySetupState::credentials() const {
    // An empty issuer stays empty; the client leaves it off the command line.
    return Notarization::APIKeyCredentials{keyPath, keyID, issuer};
}

void NotarySetupState::useExisting() {
    if (!canUse())
        return;
    start(
        [validate = m_validate](const QString& profile, const CancellationToken& cancellation) {
            if (const std::exception_ptr failure = validate(profile, cancellation))
                std::rethrow_exception(failure);
        },
        existing);
}

void NotarySetupState::save() {
    if (!canSave())
        return;
    start([store = m_store, credentials = credentials()](
              const QString& profile,
              const CancellationToken& cancellation) { store(profile, credentials, cancellation); },
          name);
}

void NotarySetupState::cancel() {
    m_cancellation.cancel();
    // Whatever the stopped run still sends is from an older generation.
    ++m_generation;
    if (m_working) {
        m_working = false;
        Q_EMIT changed();
    }
}

template <class Work> void NotarySetupState::start(Work work, QString profile) {
    m_cancellation = CancellationToken();
    const quint64 generation = ++m_generation;
    m_working = true;
    m_error.reset();
    Q_EMIT changed();

    QThreadPool::globalInstance()->start([work = std::move(work), profile, cancellation = m_cancellation,
                                          generation, receiver = QPointer<NotarySetupState>(this)] {
        std::optional<QString> failure;
        try {
            work(profile, cancellation);
        } catch (const CancellationError&) {
            failure = localized("Canceled.");
        } catch (...) {
            failure = userMessage(std::current_exception());
        }
        platform::postToGuiThread(receiver, [generation, profile, failure](NotarySetupState& state) {
            state.finished(generation, profile, failure);
        });
    });
}

void NotarySetupState::finished(quint64 generation, const QString& profile,
                                const std::optional<QString>& failure) {
    // A cancelled run ends here without a word, even one that had succeeded by then.
    if (generation != m_generation || m_cancellation.isCancelled())
        return;
    if (failure) {
        m_error = failure;
        m_working = false;
        Q_EMIT changed();
        return;
    }
    // The name the run started with, not the field as it reads now.
    password.clear();
    m_defaults.setValue(QString::fromLatin1(notaryKeychainProfile), profile);
    m_working = false;
    Q_EMIT changed();
    Q_EMIT succeeded();
}

} // namespace vantle
