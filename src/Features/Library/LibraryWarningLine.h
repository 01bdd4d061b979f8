#pragma once

#include <QWidget>

namespace vantle {

class DSLabel;

// The warning line of the library pages, under their header: a warning triangle and what went
// wrong last (the files an import could not add, a name or a removal the library could not
// save). Hidden while there is nothing to say.
class LibraryWarningLine : public QWidget {
    Q_OBJECT

public:
    explicit LibraryWarningLine(QWidget* parent = nullptr);

    // Shows the text; hides the line when it is empty.
    void setText(const QString& text);
    // The line as shown; empty while hidden.
    QString text() const;

private:
    DSLabel* m_text;
};

} // namespace vantle
