#pragma once

#include "DesignSystem/ColorToken.h"
#include "Services/SignatureReport.h"

#include <QWidget>

namespace vantle {

// The signing state of an app as a coloured capsule of a symbol and a text.
class SignatureBadge : public QWidget {
    Q_OBJECT

public:
    // What the badge shows for a report: the first rule of the table that holds.
    struct Rule {
        QString text;
        DS::ColorToken color;
        QString symbol;
        friend bool operator==(const Rule&, const Rule&) = default;
    };
    static Rule rule(const SignatureReport& report);

    explicit SignatureBadge(const SignatureReport& report, QWidget* parent = nullptr);

    void setReport(const SignatureReport& report);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Rule m_rule;
};

} // namespace vantle
