#pragma once

#include <QString>
#include <optional>

namespace vantle {

// The question "where should the file go?", asked modally. The application answers with a file
// dialog; tests answer with a stand-in.
class SavePanel {
public:
    virtual ~SavePanel() = default;

    // Shows a panel titled `title` for one disk image, its name field preset to `suggestedName`,
    // where folders may be created. The chosen path exactly as the user left it (it may lack the
    // ".dmg" suffix: the caller adds it), or none when the panel was cancelled.
    virtual std::optional<QString> chooseFile(const QString& title, const QString& suggestedName) = 0;
};

} // namespace vantle
