#include "Features/Signing/NotarySetupState.h"

#include "DMGEngine/BuildError.h"
#include "Platform/GUIThread.h"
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

void NotarySetupState::leave() {
    ++m_generation;
    if (m_working) {
        m_working = false;
        Q_EMIT changed();
    }
}

template <class Work> void NotarySetupState::start(Work work, QString profile) {
    const quint64 generation = ++m_generation;
    m_working = true;
    m_error.reset();
    Q_EMIT changed();

    // The end of the run reaches the setting and the caller without this object, which may go
    // with its sheet first; both pointers are taken here, on the GUI thread.
    const QPointer<platform::UserDefaults> defaults(&m_defaults);
    const QPointer<NotarySetupState> state(this);
    QThreadPool::globalInstance()->start(
        [work = std::move(work), profile, generation, defaults, state, adopted = m_adopted] {
            std::optional<QString> failure;
            try {
                // Nobody stops a run: see the class comment.
                work(profile, CancellationToken());
            } catch (...) {
                failure = userMessage(std::current_exception());
            }
            platform::postToGUIThread(
                defaults, [generation, profile, failure, state, adopted](platform::UserDefaults& settings) {
                    if (!failure) {
                        // The name the run started with, not the field as it reads now.
                        settings.setValue(QString::fromLatin1(notaryKeychainProfile), profile);
                        // The caller may close its page, and the sheet with it.
                        if (adopted)
                            adopted();
                    }
                    if (state)
                        state->finished(generation, failure);
                });
        });
}

void NotarySetupState::finished(quint64 generation, const std::optional<QString>& failure) {
    if (!failure)
        password.clear();
    // A run of a sheet that was left shows nothing: its failure stored nothing, and its success
    // is already written and told.
    if (generation != m_generation)
        return;
    m_working = false;
    m_error = failure;
    Q_EMIT changed();
    if (!failure)
        Q_EMIT succeeded();
}

} // namespace vantle
