#pragma once

#include "Services/CheckStatus.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace vantle {

// One row of a report: what was checked, the verdict, what was found and what to do about it.
// Texts are display text. Every row made gets a new id, and rows compare over all fields, so two
// rows with the same texts are still two rows.
struct CheckItem {
    QUuid id = QUuid::createUuid();
    QString title;
    CheckStatus status = CheckStatus::info;
    QString detail;
    std::optional<QString> advice;

    friend bool operator==(const CheckItem&, const CheckItem&) = default;
};

} // namespace vantle
