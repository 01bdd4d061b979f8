#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vantle {

namespace platform {
class UserDefaults;
}

// The file dialogs that choose pictures on the design page and in the library. They open in the
// folder the last picture came from, one folder for all of them, and remember where the chosen
// file was; only the picture types the model can import are offered.
namespace PictureFileDialog {

// One picture, or none when the dialog was cancelled.
std::optional<QString> one(QWidget* parent, platform::UserDefaults& defaults, const QString& title);
// Any number of pictures; empty when cancelled.
QStringList several(QWidget* parent, platform::UserDefaults& defaults, const QString& title);

} // namespace PictureFileDialog
} // namespace vantle
