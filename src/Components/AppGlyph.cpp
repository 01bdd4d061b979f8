/*
 * Draws the application icon over the widget's whole rectangle and takes part in Qt's
 * accessibility lookup so that screen readers pass over it. The first glyph constructed installs a
 * factory function; Qt then asks it for an accessible interface, and it answers for the glyph
 * class alone.
 */
#include "Components/AppGlyph.h"

#include "DesignSystem/AppIcon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace vantle {

namespace {

// A decorative picture: no name, no focus, and marked invisible so assistive technology passes
// over it instead of announcing an unnamed graphic.
class HiddenGlyphAccessible : public QAccessibleWidget {
public:
    explicit HiddenGlyphAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.invisible = true;
        result.focusable = false;
        return result;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* glyphAccessible(const QString& className, QObject* object) {
    // Qt also asks about other classes here, and null hands the request on. The name is compared
    // as a string, namespace included, so renaming the class means changing it here too.
    if (className == QLatin1String("vantle::AppGlyph") && object && object->isWidgetType())
        return new HiddenGlyphAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

AppGlyph::AppGlyph(int side, QWidget* parent) : QWidget(parent), m_side(side) {
    // A static local is initialised once, so the factory is installed a single time however many
    // glyphs are made.
    static const bool installed = [] {
        QAccessible::installFactory(glyphAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppIcon::paint(painter, rect());
}

} // namespace vantle
