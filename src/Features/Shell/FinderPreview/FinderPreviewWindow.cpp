/*
 * Draws a mounted volume as a fixed-size window from a layout that was read and decoded
 * beforehand. The presenter creates one window per volume; its content widget reads the layout
 * back from the window each time it paints. The window and the mount registry are tied both ways:
 * closing the window hands its mount points over for detaching, and the registry's signal that one
 * of them is gone closes the window.
 */
#include "Features/Shell/FinderPreview/FinderPreviewWindow.h"

#include "DesignSystem/Typo.h"
#include "DesignSystem/ViewerCloseKeys.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Platform/Images/WorkspaceIcons.h"
#include "Platform/Localization.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

namespace WorkspaceIcons = platform::images::WorkspaceIcons;

// Finder's label: one line below the icon, shortened in the middle, dark on the light window.
struct LabelMetrics {
    // The floor keeps names under small icons readable: a side of 64 gives 89.6 and so 120, while
    // 128 gives 179.2.
    static double width(double iconSide) { return std::max(1.4 * iconSide, 120.0); }
    static constexpr double kGap = 9;
};

QImage iconFor(const FinderVolumeItem& item, int pixels, const QStyle* style) {
    switch (item.kind) {
    case FinderVolumeItem::Kind::application:
        // Prepared where the volume was read; only a layout made elsewhere may lack it.
        return item.icon.isNull() ? WorkspaceIcons::genericApplication(pixels) : item.icon;
    case FinderVolumeItem::Kind::folder:
        return WorkspaceIcons::folder(pixels);
    case FinderVolumeItem::Kind::document:
        return style->standardIcon(QStyle::SP_FileIcon).pixmap(pixels, pixels).toImage();
    }
    return {};
}

// Paints the Finder window's content from the layout alone.
class FinderContent : public QWidget {
public:
    // Keeps a reference to the window and reads its layout at once, so the window's layout member
    // must be set before this is constructed. Fractional sizes round up, so no edge is cut off.
    FinderContent(const FinderPreviewWindow& window, QWidget* parent) : QWidget(parent), m_window(window) {
        const QSizeF size = window.volumeLayout().windowSize;
        setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const FinderVolumeLayout& layout = m_window.volumeLayout();
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
        painter.fillRect(rect(), layout.backgroundColor.value_or(QColor(Qt::white)));
        if (!m_window.backgroundPicture().isNull())
            painter.drawImage(QRectF(QPointF(0, 0), m_window.backgroundPointSize()),
                              m_window.backgroundPicture());

        // A stored size of zero or less still gives a box of one point, and the upper bound limits
        // the images requested below.
        const double side = std::clamp(layout.iconSize, 1.0, double(FinderVolumeLayout::kLargestIconPixels));
        // Icons are requested in device pixels but drawn into a box in points, which keeps them
        // sharp: a side of 64 at a ratio of 1.5 asks for 96 pixels.
        const int pixels = int(std::ceil(side * devicePixelRatioF()));
        // Finder draws labels in the system font, which the design canvas draws them in too.
        QFont font(DS::Typo::kUIFamily);
        font.setPixelSize(std::max(1, int(std::lround(layout.textSize))));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const QImage badge = WorkspaceIcons::aliasBadge(pixels);
        for (const FinderVolumeItem& item : layout.items) {
            // The stored position is the icon's centre. With a centre of (100, 100) and a side of
            // 64 the box spans 68 to 132 both ways, and the label box starts at y 141 and runs
            // from x 40 to 160.
            const QRectF iconBox(item.center.x() - side / 2, item.center.y() - side / 2, side, side);
            painter.drawImage(iconBox, iconFor(item, pixels, style()));
            if (item.isAlias)
                painter.drawImage(iconBox, badge);
            const double width = LabelMetrics::width(side);
            const QRectF labelBox(item.center.x() - width / 2, iconBox.bottom() + LabelMetrics::kGap, width,
                                  std::ceil(metrics.height() + 4));
            // Line breaks in a name become spaces, so the text is measured and shortened as the
            // single line it is drawn as.
            QString text = item.label;
            text.replace(u'\n', u' ').replace(u'\r', u' ');
            painter.setPen(QColor::fromRgbF(0.1f, 0.1f, 0.1f));
            painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             metrics.elidedText(text, Qt::ElideMiddle, width));
        }
    }

private:
    const FinderPreviewWindow& m_window;
};

// A window of its own to assistive technology, named by its title: Qt would present a plain
// top-level widget as a filler, so a screen reader would not tell that a window opened.
QAccessibleInterface* previewWindowAccessible(const QString& className, QObject* object) {
    // Returning null for every other class leaves it to Qt's remaining factories; the widget check
    // is what makes the cast valid.
    if (className == QLatin1String("vantle::FinderPreviewWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

FinderPreviewWindow::FinderPreviewWindow(const FinderVolumeLayout& layout, const QStringList& mountPoints,
                                         FinderPreviewMounts& mounts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_mountPoints(mountPoints), m_mounts(&mounts) {
    // A function-local static runs its initializer once, so opening further windows does not
    // install the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(previewWindowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowTitle(layout.volumeName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_content = new FinderContent(*this, this);
    column->addWidget(m_content);
    if (!layout.hasLayout) {
        m_notice = new QLabel(
            localized("This disk image has no Finder layout. Its items are shown in a plain grid."), this);
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setWordWrap(true);
        m_notice->setContentsMargins(12, 8, 12, 8);
        // Held to the content's width, the notice wraps below it instead of widening the window.
        m_notice->setMaximumWidth(m_content->width());
        column->addWidget(m_notice);
    }
    // Ties the window to the layout's size hint, so the user cannot resize it away from the stored
    // size.
    column->setSizeConstraint(QLayout::SetFixedSize);
    ViewerCloseKeys::install(*this);

    // With the window as context, the connection ends when the window is destroyed.
    connect(&mounts, &FinderPreviewMounts::detached, this, [this](const QString& mountPoint) {
        if (m_mountPoints.contains(mountPoint))
            close();
    });
}

QSizeF FinderPreviewWindow::backgroundPointSize() const {
    return m_layout.backgroundImage.isNull() ? QSizeF() : m_layout.backgroundImageSize;
}

QString FinderPreviewWindow::notice() const {
    return m_notice ? m_notice->text() : QString();
}

void FinderPreviewWindow::closeEvent(QCloseEvent* event) {
    // Also runs when a detach elsewhere closed the window: points already taken from the registry
    // are passed over, and the image's other volumes are detached with it.
    if (m_mounts)
        m_mounts->detachLater(m_mountPoints);
    QWidget::closeEvent(event);
}

FinderPreview::Presenter FinderPreviewWindow::presenter(FinderPreviewMounts& mounts,
                                                        std::function<void()> couldNotOpen) {
    FinderPreview::Presenter presenter;
    // A weak pointer, because the presenter is called later from the event loop, when the registry
    // may be gone; no window is made then.
    QPointer<FinderPreviewMounts> registry(&mounts);
    presenter.showVolume = [registry](const FinderVolumeLayout& layout, const QStringList& mountPoints) {
        if (!registry)
            return;
        auto* window = new FinderPreviewWindow(layout, mountPoints, *registry);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->raise();
        window->activateWindow();
    };
    presenter.openFile = [couldNotOpen = std::move(couldNotOpen)](const QString& file) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)) && couldNotOpen)
            couldNotOpen();
    };
    return presenter;
}

} // namespace vantle
