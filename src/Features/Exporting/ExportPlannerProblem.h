#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle::ExportPlanner {

// Why an export cannot start: the app to package cannot be found, or the DMG would be written
// into an app.
class Problem : public Error {
public:
    enum class Kind {
        appMissing, // payload: the app's file name
        noApp,
        outputInsideApp, // payload: the file name of the app the output lies in
    };

    static Problem appMissing(const QString& appFileName);
    static Problem noApp();
    static Problem outputInsideApp(const QString& appFileName);

    Kind kind() const { return m_kind; }
    // The app's file name of appMissing and outputInsideApp; empty for noApp.
    const QString& appFileName() const { return m_appFileName; }

private:
    Problem(Kind kind, const QString& appFileName, const QString& message);
    Kind m_kind;
    QString m_appFileName;
};

} // namespace vantle::ExportPlanner
