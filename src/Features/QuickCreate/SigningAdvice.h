#pragma once

#include "DesignSystem/DSContainer.h"
#include "Services/SignatureReport.h"

namespace vantle {

// The import step's card that warns when the chosen app is not ready for download from a website:
// the headline, each row of the report that warns or fails with its advice, and a note that the
// DMG can still be made. Hidden while the report has no such row.
class SigningAdvice : public DSContainer {
    Q_OBJECT

public:
    explicit SigningAdvice(const SignatureReport& report, QWidget* parent = nullptr);

    // The rows listed, as "title: detail".
    QStringList problemLines() const { return m_lines; }

private:
    QStringList m_lines;
};

} // namespace vantle
