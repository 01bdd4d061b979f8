#pragma once

#include <QSlider>

namespace vantle {

// A horizontal slider that tells positions and the end of each interaction apart: a press,
// drag and release; a click on the track (the thumb jumps there, as on the Mac); a key or wheel
// step. `moved` carries each new position, `interactionEnded` comes once per interaction, also
// when a grab is lost (a popup or a dialog took the mouse).
class CommitSlider : public QSlider {
    Q_OBJECT

public:
    explicit CommitSlider(QWidget* parent = nullptr);

Q_SIGNALS:
    void moved(int position);
    void interactionEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void reportPosition();
    void endPointer();

    bool m_pointerDown = false;
    bool m_stepped = false;
    int m_lastReported = -1;
};

} // namespace vantle
