#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace vantle {

// The scrolling list of log lines: monospaced, selectable, on the raised colour with rounded
// corners. When the number of lines changes it scrolls to the newest line. It has no height of
// its own; the caller sets one. Lines are plain text.
class LogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LogView(const QStringList& lines = {}, QWidget* parent = nullptr);

    // Appends only what is new when the lines grew at the end; otherwise shows them anew.
    void setLines(const QStringList& lines);
    // Adds lines at the end; what is shown already (and a selection in it) stays as it is.
    void appendLines(const QStringList& lines);
    // Replaces the first `count` lines with `lines`, as a bounded log does when its oldest lines
    // make way for a note; the rest stays as it is.
    void replaceFirstLines(qsizetype count, const QStringList& lines);
    const QStringList& lines() const { return m_lines; }
    // Whether the view shows its last line at its bottom edge.
    bool isScrolledToEnd() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();
    void scrollToEnd();

    QStringList m_lines;
};

} // namespace vantle
