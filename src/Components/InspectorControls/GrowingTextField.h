#pragma once

#include <QTextEdit>

namespace vantle {

// A plain-text field that grows with its text from one line to four and then scrolls: a text
// layer's text. Return starts a new line and Tab moves the focus on. `edited` carries the whole
// text after each change the user makes (typing, pasting, cutting, the field's own undo), never
// after setText(), which shows the owner's text and leaves a field that already shows it alone,
// so the cursor and the field's undo stay where the user left them.
class GrowingTextField : public QTextEdit {
    Q_OBJECT

public:
    explicit GrowingTextField(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    // How many lines of text show without scrolling now: 1 to kMaxLines.
    int visibleLines() const;

    static constexpr int kMaxLines = 4;

    QSize sizeHint() const override;

Q_SIGNALS:
    void edited(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();
    qreal lineHeight() const;

    bool m_filling = false;
};

} // namespace vantle
