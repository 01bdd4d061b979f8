#pragma once

#include "Platform/Error.h"

#include <QtGlobal>

namespace vantle::binary {

// Bytes a file's own lengths or offsets point to are not there: the message names the offset,
// so a damaged file can be found with a hex viewer.
class BinaryReadError : public Error {
public:
    BinaryReadError(qint64 offset, qint64 length, qint64 available);

    qint64 offset() const { return m_offset; }
    qint64 length() const { return m_length; }

private:
    qint64 m_offset;
    qint64 m_length;
};

} // namespace vantle::binary
