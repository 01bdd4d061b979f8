#pragma once

namespace vantle {

// How a window's split view shows its sidebar and detail columns: the values the Mac's split
// view offers, of which the main window uses `all` and `detailOnly`.
enum class ColumnVisibility { automatic, all, doubleColumn, detailOnly };

} // namespace vantle
