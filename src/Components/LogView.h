#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace vantle {

// The scrolling list of log lines: monospaced, selectable, on the raised colour with rounded
// corners. It follows the newest line while it stands at its end; scrolled up to read, it keeps
// the lines in front of the reader as new ones arrive, and follows again once scrolled back to
// the end. It has no height of its own; the caller sets one. Lines are plain text.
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
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();
    void scrollToEnd();
    // After a change of the lines: back to the end when the view stood there before it.
    void keepPlace(bool followed);

    QStringList m_lines;
};

} // namespace vantle
