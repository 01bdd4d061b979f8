#pragma once

#include "Models/FontDesignOption.h"
#include "Models/FontWeightOption.h"

#include <QFont>
#include <QList>
#include <QString>
#include <functional>

namespace vantle {

// The font family a text layer's design is drawn in. The Mac's system designs have no faces on
// Linux, so each design names packaged Debian families itself, in order of preference: asking
// fontconfig for a generic family ("Monospace", "Serif") would land on a different face on each
// machine, and the DMG's background picture would change with it.
namespace TextLayerFont {

// One family a design may be drawn in, and the Debian package that installs it.
struct Candidate {
    QString family;
    QString package;
};

// The weights of an installed family (QFont::Weight values), none when it is not installed.
using InstalledWeights = std::function<QList<int>(const QString& family)>;

// The weight of the font drawn for `weight`.
QFont::Weight qtWeight(FontWeightOption weight);

// The kind of face fontconfig substitutes for `design` when none of its families is installed.
QFont::StyleHint styleHint(FontDesignOption design);

// The families `design` may be drawn in, the preferred one first.
QList<Candidate> candidates(FontDesignOption design);

// The family `design` is drawn in: the first candidate that has all five weights a text layer
// offers, else the first one installed at all (the last candidates are DejaVu's, which have two
// weights but are on nearly every Debian machine), else the last candidate, which fontconfig
// then substitutes.
QString chooseFamily(FontDesignOption design, const InstalledWeights& installed);

// The family text of `design` is drawn in on this machine; also the name the Font picker shows
// for the design, since it is the face that ends up in the DMG. Chosen once per run by
// `chooseFamily` from Qt's font database (a QGuiApplication must exist), with one warning in the
// log for every design that falls back from its preferred family; when none of its families is
// installed, the face fontconfig substitutes.
QString family(FontDesignOption design);

} // namespace TextLayerFont
} // namespace vantle
