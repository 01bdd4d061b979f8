#include "Services/CheckItem.h"

namespace vantle {

CheckItem CheckItem::make(QString title, CheckStatus status, QString detail, std::optional<QString> advice) {
    return {QUuid::createUuid(), std::move(title), status, std::move(detail), std::move(advice)};
}

} // namespace vantle
