#pragma once

#include "Models/DMGProject.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

namespace vantle {

// "Quick Look Background": the installer window rendered as Finder will show it (light, at 2×,
// 144 pixels per inch) and shown in a small window of ours.
namespace QuickLookPreview {

// "<name> Preview.png", made one plain file name (platform::plainFileName: shortened to fit,
// however long the project's name); a name that is blank, "." or ".." becomes "Untitled".
QString fileName(const QString& projectName);

// A preview written: the file, which the user may open elsewhere, and the picture it holds.
struct Written {
    QString file;
    QImage image; // at 2×: two pixels a point
};

// Renders the project and writes the PNG atomically into this run's preview folder,
// replacing an earlier preview of the same name. None when rendering, the folder or the write
// fails; nothing is reported, as on the Mac. Takes long for a large design: any thread.
std::optional<Written> write(const DMGProject& project);

} // namespace QuickLookPreview

// The window that shows a written preview at its point size, scaled down to fit the screen. It
// takes the picture as rendered, so nothing is read back from the file on the GUI thread. Ctrl+W
// and Escape close it.
class QuickLookWindow : public QWidget {
    Q_OBJECT

public:
    explicit QuickLookWindow(QWidget* parent = nullptr);
    // Shows the preview's picture, titled with its file's name; false when the picture is null.
    bool showPreview(const QuickLookPreview::Written& preview);
    QString file() const { return m_file; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_file;
    QImage m_image;
};

} // namespace vantle
