#pragma once

#include "Services/CheckStatus.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>
#include <optional>

namespace vantle {

// One row of a report. Rows are made fresh: every row gets a new id, and rows compare over all
// fields, the id included, so two rows with the same texts are still two rows. The texts are
// already translated for display.
struct CheckItem {
    QUuid id;
    QString title;
    CheckStatus status = CheckStatus::info;
    QString detail;
    std::optional<QString> advice;

    // A new row with a new random id.
    static CheckItem make(QString title, CheckStatus status, QString detail,
                          std::optional<QString> advice = std::nullopt);

    bool operator==(const CheckItem&) const = default;
};

inline size_t qHash(const CheckItem& item, size_t seed = 0) {
    return qHashMulti(seed, item.id, item.title, int(item.status), item.detail,
                      item.advice.value_or(QString()), item.advice.has_value());
}

} // namespace vantle
