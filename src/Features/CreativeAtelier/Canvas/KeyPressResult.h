#pragma once

namespace vantle {

// Whether the canvas consumed a key press; an ignored one goes on to the menus and other
// handlers.
enum class KeyPressResult { handled, ignored };

} // namespace vantle
