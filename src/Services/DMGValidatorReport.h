#pragma once

#include "Services/CheckItem.h"

#include <QList>
#include <QStringList>

namespace vantle::DMGValidator {

// What one validation found: the rows in the order they were made and every progress message
// in the order sent.
struct Report {
    QList<CheckItem> items;
    QStringList log;

    // No row failed; warnings, infos and skipped rows do not count, and no rows pass.
    bool passed() const {
        for (const CheckItem& item : items) {
            if (item.status == CheckStatus::fail)
                return false;
        }
        return true;
    }
};

} // namespace vantle::DMGValidator
