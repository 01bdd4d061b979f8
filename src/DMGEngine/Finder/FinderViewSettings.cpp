/*
 * Turns the window and icon settings of a Finder folder into binary property lists and reads them
 * back. For writing, browserWindow and iconView fill a Dictionary and serialise it, and an empty
 * result becomes a PropertyListError. For reading, readFolder takes the raw records out of a
 * folder's ".DS_Store", and readBrowserWindow and readIconView decode the two property lists
 * separately. Both directions share kTitleBarHeight, added on writing and subtracted on reading,
 * so a content size in whole points from 1 to kLargestWindowSide survives the round trip.
 */
#include "DMGEngine/Finder/FinderViewSettings.h"

#include "DMGEngine/Finder/DSStoreReader.h"
#include "Platform/ConfinedFile.h"
#include "Platform/Localization.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListReader.h"
#include "Platform/PropertyListTree.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <plist/plist.h>

namespace vantle::finder::FinderViewSettings {

namespace {

// Builds one flat property-list dictionary. plist_dict_set_item hands each new node over to the
// dictionary, so the setters free nothing themselves, and setting a key again replaces its earlier
// value.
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
    // The UTF-8 temporary lives until the end of the whole statement, and plist_new_string makes
    // its own copy of the characters.
    void string(const char* key, const QString& value) {
        plist_dict_set_item(m_root.get(), key, plist_new_string(value.toUtf8().constData()));
    }
    void data(const char* key, const QByteArray& value) {
        plist_dict_set_item(m_root.get(), key,
                            plist_new_data(value.constData(), std::uint64_t(value.size())));
    }

    // Binary property list, version "00".
    QByteArray binary() const {
        // Even an empty dictionary has a header and trailer in binary form, so no bytes at all can
        // only mean that serialising failed.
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
    // This test comes first because NaN fails both range comparisons below and would reach the
    // cast, which is undefined for it. Infinities also end here as 0, not at the ends of the
    // range.
    if (!std::isfinite(value))
        return 0;
    // As a double this literal rounds up to 2^63, one more than the largest qint64. The comparison
    // therefore has to be >=, since 2^63 itself does not fit.
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value <= -kLimit)
        return std::numeric_limits<qint64>::min();
    // Truncation goes towards zero on both sides: 12.9 gives 12 and -12.9 gives -12.
    return qint64(std::trunc(value));
}

// icvp "backgroundType": 1 a colour, 2 a picture named by "backgroundImageAlias".
constexpr std::uint64_t kColorBackground = 1;
constexpr std::uint64_t kPictureBackground = 2;

using Value = platform::PropertyList::Value;

// A number stored as a real or an unsigned integer (Finder writes either for the same key).
std::optional<double> number(const Value& dictionary, const char* key) {
    // If the node yields both forms, the integer wins. A missing key or a value of another type
    // leaves `value` empty, and so does a real that is not finite.
    const Value node = dictionary.value(key);
    std::optional<double> value = node.real();
    if (const std::optional<quint64> whole = node.integer())
        value = double(*whole);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// Sizes below 1 count as absent, so 0.5 gives none while 1 is kept. There is no upper limit here;
// a caller that draws with the value has to set its own.
std::optional<double> size(const Value& dictionary, const char* key) {
    const std::optional<double> value = number(dictionary, key);
    return value && *value >= 1 ? value : std::nullopt;
}

// Decomposes a name so that "é" as one character and as "e" plus an accent become the same key.
// FolderView::iconLocations is filled and searched through this function; using it on one side
// only would lose accented names. Case still counts.
QString canonical(const QString& name) {
    return name.normalized(QString::NormalizationForm_D);
}

} // namespace

PropertyListError::PropertyListError()
    : Error(localized("The Finder settings could not be written as a property list.")) {}

QString windowBounds(double originX, double originY, double width, double height) {
    // The title bar is added before the fraction is dropped. Origin (200.7, 120) with a content
    // area of 600 by 400 gives "{{200, 120}, {600, 432}}".
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(whole(originX))
        .arg(whole(originY))
        .arg(whole(width))
        .arg(whole(height + kTitleBarHeight));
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

// The sizes are written as given. One left at its default of 0 is stored, but readIconView reports
// it as absent because it is below 1.
QByteArray iconView(const IconView& view) {
    Dictionary settings;
    settings.integer("viewOptionsVersion", 1);
    settings.string("arrangeBy", QStringLiteral("none"));
    // The colour is white and stays in the record beside the picture. readIconView looks at the
    // three components only when the type is 1, so it ignores them in a record written here.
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

std::optional<WindowFrame> readBrowserWindow(const QByteArray& bwsp) {
    const platform::PropertyList list = platform::PropertyListReader::read(bwsp);
    const std::optional<QString> bounds = list.root().value("WindowBounds").string();
    if (!bounds)
        return std::nullopt;
    // Compiled once, on first use; the language makes that initialisation hold when several
    // threads arrive together. Only the origin may be negative, as a window can lie left of or
    // above the main screen, while a minus sign in the size makes the whole text fail to match.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?[\d.]+)\s*,\s*(-?[\d.]+)\s*\}\s*,\s*\{\s*([\d.]+)\s*,\s*([\d.]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = pattern.match(*bounds);
    if (!match.hasMatch())
        return std::nullopt;
    double numbers[4];
    // Group 0 is the entire match, so the numbers X, Y, W and H are groups 1 to 4.
    for (int i = 0; i < 4; ++i) {
        // A number of hundreds of digits parses as infinite: it reads as no bounds at all.
        numbers[i] = match.captured(i + 1).toDouble();
        if (!std::isfinite(numbers[i]))
            return std::nullopt;
    }
    const double width = numbers[2];
    // Undoes windowBounds: a stored height of 432 is a content height of 400. A stored height of
    // 32.5 leaves 0.5 and is refused below, while 33 leaves exactly 1 and passes.
    const double height = numbers[3] - kTitleBarHeight;
    if (!(width >= 1) || !(height >= 1))
        return std::nullopt;
    // Whoever draws the window sizes it in whole pixels: an absurd size would not fit an int.
    return WindowFrame{QPointF(numbers[0], numbers[1]),
                       QSizeF(std::min(width, kLargestWindowSide), std::min(height, kLargestWindowSide))};
}

std::optional<StoredIconView> readIconView(const QByteArray& icvp) {
    const platform::PropertyList list = platform::PropertyListReader::read(icvp);
    const Value settings = list.root();
    // Separates "no settings" from "settings that say nothing": a dictionary without any known key
    // still returns a StoredIconView, with each field empty.
    if (!settings.isDictionary())
        return std::nullopt;
    StoredIconView view;
    view.iconSize = size(settings, "iconSize");
    view.textSize = size(settings, "textSize");
    // An empty optional equals no number, so a missing type, like any number other than 1 or 2,
    // leaves both background fields empty.
    const std::optional<double> type = number(settings, "backgroundType");
    if (type == double(kPictureBackground)) {
        view.backgroundImageAlias = settings.value("backgroundImageAlias").data();
    } else if (type == double(kColorBackground)) {
        // A missing component counts as 1, so a colour record without components is white. Stored
        // values are held to the range: 1.7 becomes 1 and -0.2 becomes 0.
        const auto component = [&](const char* key) {
            return std::clamp(number(settings, key).value_or(1.0), 0.0, 1.0);
        };
        view.backgroundColor =
            StoredIconView::Color{component("backgroundColorRed"), component("backgroundColorGreen"),
                                  component("backgroundColorBlue")};
    }
    return view;
}

std::optional<QPointF> FolderView::iconLocation(const QString& itemName) const {
    const auto found = iconLocations.find(canonical(itemName));
    return found == iconLocations.end() ? std::nullopt : std::optional<QPointF>(found->second);
}

FolderView readFolder(const QString& folder) {
    // The Finder preview reads volumes on a thread of its own, where an exception that escapes
    // ends the application: a file that cannot be read in any way (memory running out included)
    // is a folder without settings.
    FolderView unread;
    // `unread` is declared outside the block so that the handler can return it. Its state records
    // how far reading got: Missing until the bytes are there, Damaged afterwards.
    try {
        const std::optional<QByteArray> file =
            platform::ConfinedFile::read(folder, {QStringLiteral(".DS_Store")}, DSStoreReader::kLargestFile);
        if (!file)
            return unread;
        // Present from here on; damaged until every record has been read.
        unread.store = FolderView::Store::Damaged;
        // Records are gathered in a second object, so an exception halfway through returns
        // `unread` without any of the records read so far.
        FolderView view;
        view.store = FolderView::Store::Read;
        // Later records overwrite earlier ones of the same kind, so the last of several duplicates
        // wins. The two property lists are kept as raw bytes; a malformed one does not make the
        // store Damaged here.
        for (const DSStoreReader::Record& record : DSStoreReader::records(*file)) {
            const bool ofFolder = record.name == QLatin1String(".");
            if (ofFolder && record.code == QLatin1String("bwsp"))
                view.browserWindow = record.data;
            else if (ofFolder && record.code == QLatin1String("icvp"))
                view.iconView = record.data;
            else if (const std::optional<QPointF> centre = DSStoreReader::iconLocation(record))
                view.iconLocations[canonical(record.name)] = *centre;
        }
        return view;
    } catch (const std::exception&) {
        return unread;
    }
}

} // namespace vantle::finder::FinderViewSettings
