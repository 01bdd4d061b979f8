#pragma once

#include "Models/CanvasRect.h"
#include "Models/LayerContent.h"
#include "Models/ShapeKind.h"
#include "Models/ValueHasher.h"

#include <QString>
#include <QUuid>

namespace vantle {

class JSONReader;
class JSONWriter;

// A decoration drawn into the background picture. A layer list is in drawing order: the first
// layer is drawn lowest, the last on top.
struct DesignLayer {
    QUuid id = QUuid::createUuid();
    QString name;
    LayerContent content;
    CanvasRect frame;    // the layer's box in window points
    double rotation = 0; // degrees about the frame's centre, positive turning clockwise on screen
    double opacity = 1;
    bool isHidden = false;
    bool isLocked = false; // honoured by editing; drawing ignores it

    // A new rectangle, ellipse or line layer with its starting style, named after its kind.
    static DesignLayer shape(ShapeKind kind, const CanvasRect& frame);

    static DesignLayer fromJson(const JSONReader& reader);
    void toJson(JSONWriter& writer) const;

    friend bool operator==(const DesignLayer& a, const DesignLayer& b) {
        return a.id == b.id && CanonicalString::equal(a.name, b.name) && a.content == b.content &&
               a.frame == b.frame && a.rotation == b.rotation && a.opacity == b.opacity &&
               a.isHidden == b.isHidden && a.isLocked == b.isLocked;
    }
};

size_t qHash(const DesignLayer& layer, size_t seed = 0);

} // namespace vantle

VANTLE_STD_HASH(vantle::DesignLayer)
