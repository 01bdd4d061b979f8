#pragma once

#include "Features/Shell/FinderPreview/FinderPreview.h"
#include "Features/Shell/FinderPreview/FinderVolumeLayout.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace vantle {

class FinderPreviewMounts;

// The window Finder would open for a mounted DMG, drawn by us from the volume's own layout: the
// content area at the stored size, the background picture at its point size from the top left,
// and every item's icon centred on its stored position with its label below. Titled with the
// volume's name. Ctrl+W and Escape close it. Closing it detaches the volume; a volume detached
// elsewhere (its image being exported again, say) closes it.
class FinderPreviewWindow : public QWidget {
    Q_OBJECT

public:
    FinderPreviewWindow(const FinderVolumeLayout& layout, const QStringList& mountPoints,
                        FinderPreviewMounts& mounts, QWidget* parent = nullptr);

    // The presenter the application hands to FinderPreview::open: each volume in a window of its
    // own that deletes itself on close; an image that cannot be attached goes to the desktop, and
    // `couldNotOpen` is called when the desktop cannot open it either.
    static FinderPreview::Presenter presenter(FinderPreviewMounts& mounts,
                                              std::function<void()> couldNotOpen = {});

    const FinderVolumeLayout& volumeLayout() const { return m_layout; }
    const QStringList& mountPoints() const { return m_mountPoints; }
    // The decoded background picture; null when there is none or it did not decode.
    const QImage& backgroundPicture() const { return m_layout.backgroundImage; }
    // The picture's size in points, as Finder draws it.
    QSizeF backgroundPointSize() const;
    // The line shown when the volume has no layout; empty otherwise.
    QString notice() const;
    // The area that stands for the Finder window's content.
    QWidget* content() const { return m_content; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FinderVolumeLayout m_layout;
    QStringList m_mountPoints;
    QPointer<FinderPreviewMounts> m_mounts;
    QWidget* m_content = nullptr;
    QLabel* m_notice = nullptr;
};

} // namespace vantle
