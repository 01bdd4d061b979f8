#pragma once

#include <QString>

namespace vantle {

// The alert that asks before an existing file is replaced, with the buttons "Replace"
// (destructive) and "Cancel" (the default, and what Escape chooses). The application shows a
// message box; tests answer with a stand-in.
class ReplaceQuestion {
public:
    virtual ~ReplaceQuestion() = default;

    // True only when the user chose "Replace".
    virtual bool confirmReplace(const QString& message, const QString& informativeText) = 0;
};

} // namespace vantle
