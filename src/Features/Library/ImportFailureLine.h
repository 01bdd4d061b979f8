#pragma once

#include <QStringList>
#include <QWidget>

namespace vantle {

class DSLabel;

// The warning line of the library pages: a warning triangle and "Could not import: " with the
// files of the last import that could not be added. Hidden while there are none.
class ImportFailureLine : public QWidget {
    Q_OBJECT

public:
    explicit ImportFailureLine(QWidget* parent = nullptr);

    void setFailedFileNames(const QStringList& names);
    // The line as shown; empty while hidden.
    QString text() const;

private:
    DSLabel* m_text;
};

} // namespace vantle
