#pragma once

#include "Features/Signing/NotarySetupMethod.h"
#include "Platform/CancellationToken.h"
#include "Services/NotarizationCredentials.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace vantle::platform {
class UserDefaults;
}

namespace vantle {

// What the notarization credentials sheet holds and does, without its widgets: the typed
// fields, the rules of its two buttons, and the one check or save that may run. Only a success
// writes the profile name to "notaryKeychainProfile" and announces `succeeded`; the credentials
// themselves go once to the notary tool and are kept nowhere here.
//
// Cancelling (Cancel, Escape, closing the sheet, destroying this object) stops the running tool
// and forgets the run: whatever it still sends back is dropped, so a cancelled save never stores
// the profile name nor reports success.
class NotarySetupState : public QObject {
    Q_OBJECT

public:
    // Both run on a worker thread; the notarization client's calls in the application.
    using Store = std::function<void(const QString& profile, const Notarization::Credentials& credentials,
                                     const CancellationToken& cancellation)>;
    using Validate =
        std::function<std::exception_ptr(const QString& profile, const CancellationToken& cancellation)>;

    explicit NotarySetupState(platform::UserDefaults& defaults, Store store = defaultStore(),
                              Validate validate = defaultValidate(), QObject* parent = nullptr);
    // Cancels a running check or save.
    ~NotarySetupState() override;

    static Store defaultStore();
    static Validate defaultValidate();

    // The fields, as typed (never trimmed). `existing` starts as the stored profile name, `name`
    // as "Vantle", the method as the API key: the one method a public interface takes, so a new
    // user starts on the form that can work.
    QString existing;
    QString name;
    NotarySetupMethod method = NotarySetupMethod::apiKey;
    QString appleID;
    QString teamID;
    QString password;
    QString keyPath;
    QString keyID;
    QString issuer;

    bool working() const { return m_working; }
    const std::optional<QString>& error() const { return m_error; }

    // "Use": a name is typed and nothing runs.
    bool canUse() const;
    // "Save Credentials": nothing runs, a profile name is typed and the API key's file and id are
    // given (its issuer is optional). The Apple ID method never saves: the notary service has no
    // public way to sign in with an Apple ID, so there is nothing that could store it.
    bool canSave() const;
    // The line shown under the Apple ID method.
    static QString appleIDUnavailable();
    // The credentials Save hands over: the API key's fields only.
    Notarization::Credentials credentials() const;

    // Checks the profile named in `existing` and adopts it when the service accepts it.
    void useExisting();
    // Stores the API key under `name`.
    void save();
    // Stops the running check or save; its outcome is dropped.
    void cancel();

Q_SIGNALS:
    // Anything shown changed: `working`, `error`, a field cleared after success.
    void changed();
    // The profile was adopted or stored and written to the setting: the sheet reports success
    // and closes.
    void succeeded();

private:
    template <class Work> void start(Work work, QString profile);
    void finished(quint64 generation, const QString& profile, const std::optional<QString>& failure);

    platform::UserDefaults& m_defaults;
    Store m_store;
    Validate m_validate;
    bool m_working = false;
    std::optional<QString> m_error;
    quint64 m_generation = 0;
    CancellationToken m_cancellation;
};

} // namespace vantle
