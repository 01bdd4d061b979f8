#pragma once

#include <QWidget>

class QBoxLayout;
class QLineEdit;

namespace vantle {

class DSLabel;

// "Submission " and a notarization submission's id, as one line of monospaced text. The id is the
// part Apple's support and notarytool ask for: it sits in a read-only field of its own, so a click
// and Select All copy it exactly. Like wrapped text, the id moves under the words when the line is
// too narrow for both, so it still shows whole.
class SubmissionLine : public QWidget {
    Q_OBJECT

public:
    explicit SubmissionLine(QWidget* parent = nullptr);

    void setID(const QString& id);
    DSLabel* words() const { return m_words; }
    QLineEdit* field() const { return m_field; }
    // Whether the id stands under the words rather than beside them.
    bool isWrapped() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QBoxLayout* m_layout;
    DSLabel* m_words;
    QLineEdit* m_field;
};

} // namespace vantle
