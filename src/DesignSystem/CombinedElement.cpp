#include "DesignSystem/CombinedElement.h"

#include <QAccessibleWidget>

namespace vantle {

namespace {

class CombinedAccessible : public QAccessibleWidget {
public:
    explicit CombinedAccessible(CombinedElement* element)
        : QAccessibleWidget(element, element->accessibleRole()) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* combinedAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("vantle::CombinedElement") && object && object->isWidgetType())
        return new CombinedAccessible(static_cast<CombinedElement*>(object));
    return nullptr;
}

} // namespace

CombinedElement::CombinedElement(QAccessible::Role role, QWidget* parent) : QWidget(parent), m_role(role) {
    static const bool installed = [] {
        QAccessible::installFactory(combinedAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vantle
