#pragma once

#include "Features/Exporting/SavePanel.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace vantle {

// The save panel as a Qt file dialog over `parent`. It opens in the folder a disk image was last
// saved to (the home folder at first), offers disk images only and adds no suffix itself: the
// planner adds ".dmg" and asks about replacing the file that name leads to.
class FileDialogSavePanel : public SavePanel {
public:
    explicit FileDialogSavePanel(QWidget* parent = nullptr);

    std::optional<QString> chooseFile(const QString& title, const QString& suggestedName) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vantle
