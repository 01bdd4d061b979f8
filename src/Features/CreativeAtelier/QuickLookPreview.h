#pragma once

#include "Models/DMGProject.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace vantle {

// "Quick Look Background": the installer window rendered as Finder will show it (light, at 2×,
// 144 pixels per inch) and shown in a small window of ours.
namespace QuickLookPreview {

// "<name> Preview.png", made one plain file name: path separators and control characters become
// "-", and a name that would be "." or ".." or empty becomes "Untitled".
QString fileName(const QString& projectName);

// Renders the project and writes the PNG atomically into the user's private preview folder,
// replacing an earlier preview of the same name. None when rendering, the folder or the write
// fails; nothing is reported, as on the Mac.
std::optional<QString> write(const DMGProject& project);

} // namespace QuickLookPreview

// The window that shows a preview file at its point size, scaled down to fit the screen.
class QuickLookWindow : public QWidget {
    Q_OBJECT

public:
    explicit QuickLookWindow(QWidget* parent = nullptr);
    // Shows the picture of the file; false when it does not load.
    bool showFile(const QString& path);
    QString file() const { return m_file; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_file;
    QImage m_image;
};

} // namespace vantle
