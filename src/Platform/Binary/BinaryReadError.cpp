/*
 * The message gives the length before the offset, the reverse of the parameter order; `available`
 * appears only in the text and is not kept.
 */
#include "Platform/Binary/BinaryReadError.h"

#include "Platform/Localization.h"

namespace vantle::binary {

BinaryReadError::BinaryReadError(qint64 offset, qint64 length, qint64 available)
    : Error(localized("The data ends early: %1 bytes at offset %2 are needed, but only %3 bytes are there.")
                .arg(length)
                .arg(offset)
                .arg(available)),
      m_offset(offset), m_length(length) {}

} // namespace vantle::binary
