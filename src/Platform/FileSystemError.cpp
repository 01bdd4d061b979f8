#include "Platform/FileSystemError.h"

namespace vantle {

FileSystemError::FileSystemError(QString message)
    : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

} // namespace vantle
