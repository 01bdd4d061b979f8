#pragma once

#include <QIcon>
#include <QObject>
#include <functional>

namespace vantle {

// Gives the application its window icon once the first window has drawn its first frame (at the
// latest a second after it is made), and from then on every window carries it. On X11 a window
// hands its icon to the server in every size (about 1.4 MB from 16 to 512 pixels, converted and
// sent twice while the window is made): set before the start window, it held that window back by
// a tenth of a second or more. The desktop takes the icon from the window whenever it changes.
class WindowIconAfterFirstFrame : public QObject {
public:
    explicit WindowIconAfterFirstFrame(std::function<QIcon()> makeIcon, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLater();

    std::function<QIcon()> m_makeIcon;
    bool m_applying = false;
};

} // namespace vantle
