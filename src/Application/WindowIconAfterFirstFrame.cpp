#include "Application/WindowIconAfterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace vantle {

namespace {

// A window that is never exposed (hidden, on another desktop) does not keep the icon back longer.
constexpr int kLatestMilliseconds = 1000;

} // namespace

WindowIconAfterFirstFrame::WindowIconAfterFirstFrame(std::function<QIcon()> makeIcon, QObject* parent)
    : QObject(parent), m_makeIcon(std::move(makeIcon)) {
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(kLatestMilliseconds, this, &WindowIconAfterFirstFrame::applyLater);
}

bool WindowIconAfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        const auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isExposed())
            applyLater();
    }
    return false;
}

void WindowIconAfterFirstFrame::applyLater() {
    if (m_applying)
        return;
    m_applying = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // Queued: the window paints its first frame while it handles this expose.
    QTimer::singleShot(0, this, [this] { QGuiApplication::setWindowIcon(m_makeIcon()); });
}

} // namespace vantle
