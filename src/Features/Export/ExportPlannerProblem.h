#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vantle::ExportPlanner {

// Why the app to package cannot be found.
class Problem : public Error {
public:
    enum class Kind {
        appMissing, // payload: the app's file name
        noApp,
    };

    static Problem appMissing(const QString& appFileName);
    static Problem noApp();

    Kind kind() const { return m_kind; }
    // The app's file name of appMissing; empty for noApp.
    const QString& appFileName() const { return m_appFileName; }

private:
    Problem(Kind kind, const QString& appFileName, const QString& message);
    Kind m_kind;
    QString m_appFileName;
};

} // namespace vantle::ExportPlanner
