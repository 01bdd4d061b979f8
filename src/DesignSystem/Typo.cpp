#include "DesignSystem/Typo.h"

#include <QStringList>
#include <array>

namespace vantle::DS::Typo {
namespace {

struct Style {
    int size;
    QFont::Weight weight;
    bool monospaced;
};

constexpr std::array<Style, 11> kScale{{
    {28, QFont::DemiBold, false}, // display
    {20, QFont::DemiBold, false}, // title
    {13, QFont::DemiBold, false}, // headline
    {13, QFont::Normal, false},   // body
    {13, QFont::Medium, false},   // bodyMedium
    {12, QFont::Normal, false},   // callout
    {11, QFont::Normal, false},   // caption
    {11, QFont::Medium, false},   // captionMedium
    {11, QFont::DemiBold, false}, // sectionLabel
    {11, QFont::Normal, true},    // mono
    {12, QFont::Normal, false},   // numeric
}};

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
    if (!style.monospaced)
        return system(style.size, style.weight);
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
