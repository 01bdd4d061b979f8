#pragma once

#include "Features/Exporting/ReplaceQuestion.h"

#include <QPointer>
#include <memory>

class QMessageBox;
class QWidget;

namespace vantle {

// The replace question as a modal Qt message box. "Cancel" is its default button and its Escape
// button, so a hurried Return or Escape never overwrites a file.
class MessageBoxReplaceQuestion : public ReplaceQuestion {
public:
    explicit MessageBoxReplaceQuestion(QWidget* parent = nullptr);

    bool confirmReplace(const QString& message, const QString& informativeText) override;

    // The box that confirmReplace() runs, not yet shown.
    static std::unique_ptr<QMessageBox> makeBox(const QString& message, const QString& informativeText,
                                                QWidget* parent = nullptr);

private:
    QPointer<QWidget> m_parent;
};

} // namespace vantle
