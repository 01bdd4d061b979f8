#pragma once

#include <QColor>
#include <QObject>

class QColorDialog;
class QWidget;

namespace vantle {

// The colour chooser a colour well opens, behind an interface so that tests never open a dialog.
// It reports every colour the user passes over, not only the last.
class ColorPicker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void open(const QColor& color, bool supportsOpacity, QWidget* anchor) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

Q_SIGNALS:
    void colorPicked(const QColor& color);
    void closed();
};

// The system's colour dialog, modeless, so the design stays visible while picking.
class DialogColorPicker : public ColorPicker {
    Q_OBJECT

public:
    using ColorPicker::ColorPicker;
    ~DialogColorPicker() override;

    void open(const QColor& color, bool supportsOpacity, QWidget* anchor) override;
    void close() override;
    bool isOpen() const override;

private:
    QColorDialog* m_dialog = nullptr;
};

} // namespace vantle
