#pragma once

#include "Models/ValueHasher.h"

namespace vantle {

class JSONReader;
class JSONWriter;

// The Finder window the installer opens in. The defaults are those of a new project.
struct WindowSettings {
    double width = 640;   // content width in points, also the width of the background picture
    double height = 400;  // content height in points
    double originX = 200; // screen position in points
    double originY = 140;
    double iconSize = 128; // Finder icon size in points
    double textSize = 13;  // Finder label size in points
    bool showIconPreview = true;

    static WindowSettings fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

size_t qHash(const WindowSettings& window, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::WindowSettings)
