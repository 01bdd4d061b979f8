#include "Persistence/PackageFileError.h"

namespace vantle {

PackageFileError::PackageFileError(QString message)
    : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

} // namespace vantle
