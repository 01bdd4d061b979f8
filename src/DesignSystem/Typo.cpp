#include "DesignSystem/Typo.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <mutex>

namespace vantle::DS::Typo {
namespace {

enum class Face { ui, mono, numeric };

struct Style {
    int size;
    QFont::Weight weight;
    Face face;
};

constexpr std::array<Style, 11> kScale{{
    {28, QFont::DemiBold, Face::ui},    // display
    {20, QFont::DemiBold, Face::ui},    // title
    {13, QFont::DemiBold, Face::ui},    // headline
    {13, QFont::Normal, Face::ui},      // body
    {13, QFont::Medium, Face::ui},      // bodyMedium
    {12, QFont::Normal, Face::ui},      // callout
    {11, QFont::Normal, Face::ui},      // caption
    {11, QFont::Medium, Face::ui},      // captionMedium
    {11, QFont::DemiBold, Face::ui},    // sectionLabel
    {11, QFont::Normal, Face::mono},    // mono
    {12, QFont::Normal, Face::numeric}, // numeric
}};

// Inter with tabular digits, made at build time and bundled (see NumericFont/). Registered on
// first use: the font database needs the application object.
const QString& numericFamily() {
    static std::once_flag once;
    std::call_once(
        once, [] { QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/VantleNumeric-Regular.otf")); });
    return kNumericFamily;
}

} // namespace

QFont system(int pixelSize, QFont::Weight weight) {
    QFont result;
    result.setFamilies(QStringList() << kUIFamily << QStringLiteral("Sans Serif"));
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

QFont font(FontToken token) {
    const Style& style = kScale[size_t(token)];
    if (style.face == Face::ui)
        return system(style.size, style.weight);
    if (style.face == Face::numeric) {
        QFont result = system(style.size, style.weight);
        result.setFamilies(QStringList() << numericFamily() << result.families());
        return result;
    }
    QFont result;
    result.setFamilies(QStringList() << kMonoFamily << QStringLiteral("Monospace"));
    result.setStyleHint(QFont::Monospace);
    result.setFixedPitch(true);
    result.setPixelSize(style.size);
    return result;
}

int pixelSize(FontToken token) {
    return kScale[size_t(token)].size;
}

} // namespace vantle::DS::Typo
