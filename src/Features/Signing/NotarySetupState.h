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
// writes the profile name to "notaryKeychainProfile" and calls `adopted`; the credentials
// themselves go once to the notary tool and are kept nowhere here.
//
// A run is never stopped. The notary tool may have stored the credentials by the time the user
// leaves the sheet (Cancel, Escape, closing it, or this object going with its window), and a
// profile it stored must not be left unused: a run that succeeds after that still writes the
// profile name and calls `adopted`. Only what the sheet shows (busy, the error) stops following it.
class NotarySetupState : public QObject {
    Q_OBJECT

public:
    // Both run on a worker thread; the notarization client's calls in the application.
    using Store = std::function<void(const QString& profile, const Notarization::Credentials& credentials,
                                     const CancellationToken& cancellation)>;
    using Validate =
        std::function<std::exception_ptr(const QString& profile, const CancellationToken& cancellation)>;
    // Called on the GUI thread once a run has written the profile name, also when the sheet was
    // left or is gone by then.
    using Adopted = std::function<void()>;

    explicit NotarySetupState(platform::UserDefaults& defaults, Store store = defaultStore(),
                              Validate validate = defaultValidate(), QObject* parent = nullptr);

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

    // What to tell the caller once a profile is adopted; each run takes the one set when it starts.
    void setAdopted(Adopted adopted) { m_adopted = std::move(adopted); }

    // Checks the profile named in `existing` and adopts it when the service accepts it.
    void useExisting();
    // Stores the API key under `name`.
    void save();
    // The sheet was left: it no longer shows the running check or save, which goes on (see above).
    void leave();

Q_SIGNALS:
    // Anything shown changed: `working`, `error`, a field cleared after success.
    void changed();
    // A run the sheet shows adopted its profile, after the setting was written and `adopted`
    // called: the sheet closes.
    void succeeded();

private:
    template <class Work> void start(Work work, QString profile);
    void finished(quint64 generation, const std::optional<QString>& failure);

    platform::UserDefaults& m_defaults;
    Store m_store;
    Validate m_validate;
    bool m_working = false;
    std::optional<QString> m_error;
    // Counts the runs the sheet shows; leaving it moves on, so a late end changes nothing shown.
    quint64 m_generation = 0;
    Adopted m_adopted;
};

} // namespace vantle
