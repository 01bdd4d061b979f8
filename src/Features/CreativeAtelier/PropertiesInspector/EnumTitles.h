#pragma once

#include "Models/Enumeration.h"

#include <QStringList>

namespace vantle {

// The localized titles of every case, in declaration order: a picker's entries.
template <TitledEnumeration E> QStringList enumTitles() {
    QStringList titles;
    for (const E value : allCases<E>())
        titles << title(value);
    return titles;
}

} // namespace vantle
