#pragma once

#include <QString>

namespace vantle {

class AssetLibrary;

// The name of the image layer made from a picture file.
namespace PictureLayerName {

// The file's last path component without its last extension: "Logo.final.png" is "Logo.final".
// A name whose only dot leads it (".png") has no extension and stays whole.
QString fromPath(const QString& path);

// A stored copy of the picture library is named by its id; the layer takes the name the library
// shows for it instead. Any other file is named by fromPath().
QString forFile(const QString& path, const AssetLibrary* library);

} // namespace PictureLayerName
} // namespace vantle
