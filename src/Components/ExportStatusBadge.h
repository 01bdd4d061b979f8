#pragma once

#include "DesignSystem/ColorToken.h"
#include "Models/ExportRecord.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace vantle {

// The state of a project's last export in a few words: "Not exported", "Notarized", "Signed" or
// "Exported", with a symbol and a colour. It takes the font of the widget that holds it (caption
// on the Home page's cards and in the Recent Projects table) and leaves out `verified`.
class ExportStatusBadge : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QString text;
        QString symbol; // empty: text alone
        DS::ColorToken color;
        bool operator==(const Look&) const = default;
    };

    // The first matching row: none, notarized, signed, any other export.
    static Look look(const std::optional<ExportRecord>& record);

    explicit ExportStatusBadge(const std::optional<ExportRecord>& record, QWidget* parent = nullptr);

    const Look& shown() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int symbolSize() const;

    Look m_look;
};

} // namespace vantle
