/*
 * Turns the kind of a resolved target into a new inspector widget. The window, background and
 * Finder item inspectors take the context whole, while the layer inspector gets its parts one by
 * one together with the layer's id. No parent is passed, so whoever calls make() has to place the
 * widget or delete it.
 */
#include "Features/CreativeAtelier/PropertiesInspector/InspectorFactory.h"

#include "Features/CreativeAtelier/PropertiesInspector/BackgroundInspector.h"
#include "Features/CreativeAtelier/PropertiesInspector/FinderItemInspector.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerInspector.h"
#include "Features/CreativeAtelier/PropertiesInspector/WindowInspector.h"

namespace vantle::InspectorFactory {

QWidget* make(const InspectorTarget& target, const InspectorContext& context) {
    switch (target.kind) {
    case InspectorTarget::Kind::window:
        return new WindowInspector(context);
    case InspectorTarget::Kind::background:
        return new BackgroundInspector(context);
    case InspectorTarget::Kind::appIcon:
        return new FinderItemInspector(context, true);
    case InspectorTarget::Kind::applications:
        return new FinderItemInspector(context, false);
    case InspectorTarget::Kind::layer:
        return new LayerInspector(context.editor, target.layerID, context.defaults, context.choosePicture,
                                  context.workers);
    }
    // Each kind returns above, so only a value outside the enumeration ends here.
    return nullptr;
}

} // namespace vantle::InspectorFactory
