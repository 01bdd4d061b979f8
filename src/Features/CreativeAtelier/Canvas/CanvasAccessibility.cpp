/*
 * Exposes the canvas to Qt's accessibility framework as a parent node with a flat row of buttons
 * below it. Qt calls canvasFactory for a widget, the factory makes a CanvasAccessible, and that
 * makes a CanvasElement when a child is first asked for. Both classes identify a child by its
 * CanvasSelection and not by its index, so a handle keeps its meaning when layers are reordered.
 * Names, frames and child lists are worked out from the editor's current project at each question,
 * and pressing a button writes to the workspace's selection.
 */
#include "Features/CreativeAtelier/Canvas/CanvasAccessibility.h"

#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/Editing/CanvasSelection.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/Localization.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <mutex>
#include <vector>

namespace vantle {

namespace {

// One element of the canvas: a decoration layer (by id) or a Finder item. It reads the project
// afresh on every question, so it never describes a layer that has gone.
class CanvasElement : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CanvasElement(CanvasView* view, CanvasSelection target) : m_view(view), m_target(target) {}

    // False once the canvas is destroyed, or the layer is deleted or hidden; a hidden layer counts
    // as gone here, but becomes valid again when shown.
    bool isValid() const override { return m_view && current().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Goes through Qt's interface cache, so it gives the node already registered for the canvas
    // instead of a second one.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        const std::optional<Facts> facts = current();
        // Only the name is answered; a description, value or help request gets an empty string, as
        // does an element whose layer is gone.
        return facts && kind == QAccessible::Name ? facts->label : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const std::optional<Facts> facts = current();
        if (!facts || !m_view)
            return {};
        // Both corners are mapped, so the size picks up the view scale along with the position: a
        // 100-point frame viewed at scale 2 comes out 200 wide. Only the top left corner then
        // needs mapping to the screen.
        const QRectF inViewport(m_view->viewportPoint(facts->frame.topLeft()),
                                m_view->viewportPoint(facts->frame.bottomRight()));
        return QRect(m_view->viewport()->mapToGlobal(inViewport.topLeft().toPoint()),
                     inViewport.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }
    // The class has two bases, so the cast to the action base must happen before the pointer
    // becomes void*; returning plain `this` could hand Qt the address of the wrong base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A screen reader can hold an element longer than its layer is visible, so validity is
        // checked again here; without it a deleted or hidden layer could become the selection.
        if (name == pressAction() && isValid())
            m_view->controller().workspace().setCanvasSelection(m_target);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const CanvasSelection& target() const { return m_target; }

private:
    // Label and frame come from a single lookup, so they describe the same state of the project.
    struct Facts {
        QString label;
        QRectF frame; // window points
    };

    // The single place that decides whether the element still exists; text, rect and isValid all
    // rest on it. No value means there is nothing to describe.
    std::optional<Facts> current() const {
        if (!m_view)
            return std::nullopt;
        const DMGProject& project = m_view->controller().editor().project();
        if (m_target == CanvasSelection::appIcon() || m_target == CanvasSelection::applications()) {
            const bool app = m_target == CanvasSelection::appIcon();
            const FinderItemPlacement& item = app ? project.appItem : project.applicationsItem;
            // The placement stores a centre, so the frame is built outwards from it: an icon size
            // of 80 centred on (100, 200) gives a square from (60, 160) to (140, 240). The label
            // below the icon is not part of it.
            const double half = project.window.iconSize / 2;
            return Facts{(app ? localized("Application icon ") : localized("Applications link ")) +
                             item.label,
                         QRectF(item.center.x - half, item.center.y - half, 2 * half, 2 * half)};
        }
        for (const DesignLayer& layer : project.layers) {
            if (CanvasSelection::layer(layer.id) == m_target && !layer.isHidden)
                return Facts{layer.name,
                             QRectF(layer.frame.x, layer.frame.y, layer.frame.width, layer.frame.height)};
        }
        return std::nullopt;
    }

    // Becomes null when the widget is destroyed, which is what the checks of m_view in this class
    // detect.
    QPointer<CanvasView> m_view;
    CanvasSelection m_target;
};

// The canvas itself: its children are made on demand and kept registered while the canvas
// lives, so a screen reader's handle to one stays the same between questions.
class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(CanvasView* view)
        : QAccessibleWidget(view, QAccessible::Client), m_view(view) {}
    // Registered interfaces belong to Qt's cache, so they are released there by id, which removes
    // the registration and deletes the element together.
    ~CanvasAccessible() override {
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(targets().size()); }
    // Looks for an element already registered for the target at this index and makes one only when
    // there is none. An element whose layer disappears stays in m_ids and is found again if the
    // same layer comes back, for instance when it is shown again.
    QAccessibleInterface* child(int index) const override {
        const std::vector<CanvasSelection> all = targets();
        if (index < 0 || index >= int(all.size()))
            return nullptr;
        for (const QAccessible::Id id : m_ids) {
            // The static cast holds because m_ids receives only ids of CanvasElements, registered
            // below. An id that Qt no longer knows gives null and is passed over.
            auto* element = static_cast<CanvasElement*>(QAccessible::accessibleInterface(id));
            if (element && element->target() == all[size_t(index)])
                return element;
        }
        auto* element = new CanvasElement(m_view, all[size_t(index)]);
        m_ids.push_back(QAccessible::registerAccessibleInterface(element));
        return element;
    }
    // The inverse of child(), comparing targets and not pointers. Gives -1 for an interface of
    // another type and for an element whose layer is now hidden or deleted.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* element = dynamic_cast<const CanvasElement*>(child);
        if (!element)
            return -1;
        const std::vector<CanvasSelection> all = targets();
        for (size_t index = 0; index < all.size(); ++index) {
            if (all[index] == element->target())
                return int(index);
        }
        return -1;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? m_view->accessibleName() : QAccessibleWidget::text(kind);
    }

private:
    // The visible decoration layers in drawing order, then the app icon and the link.
    std::vector<CanvasSelection> targets() const {
        // This order defines the child indexes, and childCount, child and indexOfChild all take it
        // from here so that they agree. With three layers, one of them hidden, there are four
        // children: layers at 0 and 1, the app icon at 2 and the link at 3.
        std::vector<CanvasSelection> all;
        if (!m_view)
            return all;
        for (const DesignLayer& layer : m_view->controller().editor().project().layers) {
            if (!layer.isHidden)
                all.push_back(CanvasSelection::layer(layer.id));
        }
        all.push_back(CanvasSelection::appIcon());
        all.push_back(CanvasSelection::applications());
        return all;
    }

    QPointer<CanvasView> m_view;
    // Mutable because child() is const in Qt's interface, yet registers elements on first use.
    mutable std::vector<QAccessible::Id> m_ids;
};

// Qt offers an object's class name to each installed factory, and null lets it go on looking. The
// string must match the meta-object's name, namespace included, or the canvas falls back to a
// plain widget node.
QAccessibleInterface* canvasFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("vantle::CanvasView") && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<CanvasView*>(object));
    return nullptr;
}

} // namespace

void installCanvasAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&canvasFactory); });
}

} // namespace vantle
