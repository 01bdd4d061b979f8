#include "Platform/Error.h"

#include <utility>

namespace vantle {

Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

} // namespace vantle
