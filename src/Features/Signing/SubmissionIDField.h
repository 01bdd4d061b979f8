#pragma once

#include <QLineEdit>

namespace vantle {

// A notarization submission's id as plain selectable text: a read-only field without a frame, in
// the monospaced font and the secondary colour, on the background of what holds it.
class SubmissionIDField : public QLineEdit {
    Q_OBJECT

public:
    explicit SubmissionIDField(QWidget* parent = nullptr);

private:
    void applyColors();
};

} // namespace vantle
