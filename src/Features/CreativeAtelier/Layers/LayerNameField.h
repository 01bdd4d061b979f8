#pragma once

#include <QLineEdit>

namespace vantle {

// The in-place rename field of a decoration row. Return and the loss of focus both end in
// `committed` (the commit itself ignores the second); Escape ends in `cancelled`. A popup taking
// the focus (a context menu) ends nothing: a "Rename" chosen there moves the rename elsewhere.
class LayerNameField : public QLineEdit {
    Q_OBJECT

public:
    explicit LayerNameField(QWidget* parent = nullptr);

Q_SIGNALS:
    void committed(const QString& text);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace vantle
