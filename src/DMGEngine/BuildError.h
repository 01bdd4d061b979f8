#pragma once

#include "DMGEngine/BuildStep.h"
#include "Platform/Error.h"

#include <QString>
#include <exception>

namespace vantle {

// Why a build failed, with a message for the user.
class BuildError : public Error {
public:
    enum class Kind {
        appMissing,             // payload: the app's file name
        outputExists,           // payload: the output's file name
        destinationNotWritable, // payload: the full path of the output's folder
        step,                   // a step failed with the underlying error
        sameNames,              // the app and the Applications link would share a name
    };

    static BuildError appMissing(const QString& appName);
    static BuildError outputExists(const QString& outputName);
    static BuildError destinationNotWritable(const QString& folder);
    // `underlying` must hold an exception; its user-facing message is kept.
    static BuildError stepFailed(BuildStep step, std::exception_ptr underlying);
    static BuildError sameNames();

    Kind kind() const { return m_kind; }
    // The name or path of the first three kinds.
    const QString& payload() const { return m_payload; }
    // The failing step of a step error.
    BuildStep step() const { return m_step; }
    std::exception_ptr underlying() const { return m_underlying; }
    // The user-facing message of the underlying error of a step error.
    const QString& underlyingMessage() const { return m_underlyingMessage; }

private:
    BuildError(Kind kind, QString message, QString payload = {}, BuildStep step = BuildStep::prepare,
               std::exception_ptr underlying = {}, QString underlyingMessage = {});

    Kind m_kind;
    QString m_payload;
    BuildStep m_step;
    std::exception_ptr m_underlying;
    QString m_underlyingMessage;
};

// The user-facing message of any error the engine may meet: the typed errors' own messages, else
// the text of the exception.
QString userMessage(std::exception_ptr error);

} // namespace vantle
