#include "DMGEngine/Finder/FinderViewSettings.h"

#include "Platform/Localization.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <plist/plist.h>

namespace vantle::finder::FinderViewSettings {

namespace {

class Dictionary {
public:
    Dictionary() : m_root(plist_new_dict()) {}

    void boolean(const char* key, bool value) {
        plist_dict_set_item(m_root.get(), key, plist_new_bool(value));
    }
    void integer(const char* key, std::uint64_t value) {
        plist_dict_set_item(m_root.get(), key, plist_new_uint(value));
    }
    void real(const char* key, double value) {
        plist_dict_set_item(m_root.get(), key, plist_new_real(value));
    }
    void string(const char* key, const QString& value) {
        plist_dict_set_item(m_root.get(), key, plist_new_string(value.toUtf8().constData()));
    }
    void data(const char* key, const QByteArray& value) {
        plist_dict_set_item(m_root.get(), key,
                            plist_new_data(value.constData(), std::uint64_t(value.size())));
    }

    // Binary property list, version "00".
    QByteArray binary() const {
        QByteArray out = platform::PropertyListData::binary(m_root.get());
        if (out.isEmpty())
            throw PropertyListError();
        return out;
    }

private:
    platform::PropertyListTree m_root;
};

// Drops the fraction; values outside a 64-bit integer cannot come from a valid design and are
// held at its ends rather than overflowing.
qint64 whole(double value) {
    if (!std::isfinite(value))
        return 0;
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

} // namespace

PropertyListError::PropertyListError()
    : Error(localized("The Finder settings could not be written as a property list.")) {}

QString windowBounds(double originX, double originY, double width, double height) {
    // Finder's window bounds include its 32-point title bar.
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(whole(originX))
        .arg(whole(originY))
        .arg(whole(width))
        .arg(whole(height + 32));
}

QByteArray browserWindow(double originX, double originY, double width, double height) {
    Dictionary settings;
    settings.boolean("ContainerShowSidebar", false);
    settings.boolean("PreviewPaneVisibility", false);
    settings.boolean("ShowPathbar", false);
    settings.boolean("ShowSidebar", false);
    settings.boolean("ShowStatusBar", false);
    settings.boolean("ShowTabView", false);
    settings.boolean("ShowToolbar", false);
    settings.integer("SidebarWidth", 0);
    settings.string("WindowBounds", windowBounds(originX, originY, width, height));
    return settings.binary();
}

QByteArray iconView(const IconView& view) {
    Dictionary settings;
    settings.integer("viewOptionsVersion", 1);
    settings.string("arrangeBy", QStringLiteral("none"));
    settings.real("backgroundColorBlue", 1.0);
    settings.real("backgroundColorGreen", 1.0);
    settings.real("backgroundColorRed", 1.0);
    // 2: the background is a picture, named by "backgroundImageAlias".
    settings.integer("backgroundType", 2);
    settings.real("gridOffsetX", 0.0);
    settings.real("gridOffsetY", 0.0);
    settings.real("gridSpacing", 100.0);
    settings.real("iconSize", view.iconSize);
    settings.boolean("labelOnBottom", true);
    settings.real("scrollPositionX", 0.0);
    settings.real("scrollPositionY", 0.0);
    settings.boolean("showIconPreview", view.showIconPreview);
    settings.boolean("showItemInfo", false);
    settings.real("textSize", view.textSize);
    settings.data("backgroundImageAlias", view.backgroundImageAlias);
    return settings.binary();
}

} // namespace vantle::finder::FinderViewSettings
