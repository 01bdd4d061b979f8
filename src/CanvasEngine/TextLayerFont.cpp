#include "CanvasEngine/TextLayerFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace vantle::TextLayerFont {

namespace {

Q_LOGGING_CATEGORY(fonts, "vantle.fonts")

bool hasEveryWeight(const QList<int>& weights) {
    for (FontWeightOption weight : allCases<FontWeightOption>())
        if (!weights.contains(qtWeight(weight)))
            return false;
    return true;
}

// The upright faces only: an italic of a weight is never drawn for it.
QList<int> installedWeights(const QString& family) {
    QList<int> weights;
    if (!QFontDatabase::families().contains(family))
        return weights;
    for (const QString& style : QFontDatabase::styles(family))
        if (!QFontDatabase::italic(family, style))
            weights.append(QFontDatabase::weight(family, style));
    return weights;
}

QString chooseAndReport(FontDesignOption design) {
    const QString chosen = chooseFamily(design, installedWeights);
    const Candidate preferred = candidates(design).first();
    const QList<int> weights = installedWeights(chosen);
    if (chosen == preferred.family && hasEveryWeight(weights))
        return chosen;
    const QString designName = rawValue(design);
    if (weights.isEmpty()) {
        // Named after the face fontconfig substitutes, so the Font picker still names what is drawn.
        QFont request;
        request.setFamilies({chosen});
        request.setStyleHint(styleHint(design));
        // Qt adds the foundry ("Nimbus Mono PS [urw]") where two foundries share a family name.
        const QString substitute =
            QFontInfo(request).family().remove(QRegularExpression(QStringLiteral(R"( \[[^\]]*\]$)")));
        qCWarning(fonts,
                  "Text layers of the %s design are drawn in %s, fontconfig's choice: none of their "
                  "fonts is installed (Debian package %s).",
                  qPrintable(designName), qPrintable(substitute), qPrintable(preferred.package));
        return substitute;
    }
    qCWarning(fonts,
              "Text layers of the %s design are drawn in %s%s: %s with all five weights is not "
              "installed (Debian package %s).",
              qPrintable(designName), qPrintable(chosen),
              hasEveryWeight(weights) ? "" : ", some weights in the nearest one",
              qPrintable(preferred.family), qPrintable(preferred.package));
    return chosen;
}

} // namespace

QFont::Weight qtWeight(FontWeightOption weight) {
    switch (weight) {
    case FontWeightOption::light:
        return QFont::Light;
    case FontWeightOption::regular:
        return QFont::Normal;
    case FontWeightOption::medium:
        return QFont::Medium;
    case FontWeightOption::semibold:
        return QFont::DemiBold;
    case FontWeightOption::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

QFont::StyleHint styleHint(FontDesignOption design) {
    switch (design) {
    case FontDesignOption::system:
    case FontDesignOption::rounded:
        return QFont::SansSerif;
    case FontDesignOption::serif:
        return QFont::Serif;
    case FontDesignOption::monospaced:
        return QFont::Monospace;
    }
    return QFont::SansSerif;
}

QList<Candidate> candidates(FontDesignOption design) {
    const Candidate inter{QStringLiteral("Inter"), QStringLiteral("fonts-inter")};
    switch (design) {
    case FontDesignOption::system:
        // The application's own face, with every weight (DejaVu has no medium or semibold).
        return {inter, {QStringLiteral("DejaVu Sans"), QStringLiteral("fonts-dejavu-core")}};
    case FontDesignOption::rounded:
        // The one rounded face Debian packages with all five weights.
        return {{QStringLiteral("Dosis"), QStringLiteral("fonts-dosis")},
                inter,
                {QStringLiteral("DejaVu Sans"), QStringLiteral("fonts-dejavu-core")}};
    case FontDesignOption::serif:
        return {{QStringLiteral("Yrsa"), QStringLiteral("fonts-yrsa-rasa")},
                {QStringLiteral("DejaVu Serif"), QStringLiteral("fonts-dejavu-core")}};
    case FontDesignOption::monospaced:
        return {{QStringLiteral("JetBrains Mono"), QStringLiteral("fonts-jetbrains-mono")},
                {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("fonts-dejavu-core")}};
    }
    return candidates(FontDesignOption::system);
}

QString chooseFamily(FontDesignOption design, const InstalledWeights& installed) {
    const QList<Candidate> all = candidates(design);
    for (const Candidate& candidate : all)
        if (hasEveryWeight(installed(candidate.family)))
            return candidate.family;
    for (const Candidate& candidate : all)
        if (!installed(candidate.family).isEmpty())
            return candidate.family;
    return all.last().family;
}

QString family(FontDesignOption design) {
    // Chosen once for the run, so every picture of a run uses the same faces and each fallback
    // is logged once; a font installed while the application runs is used from its next start.
    static const QHash<FontDesignOption, QString> chosen = [] {
        QHash<FontDesignOption, QString> result;
        for (FontDesignOption each : allCases<FontDesignOption>())
            result.insert(each, chooseAndReport(each));
        return result;
    }();
    return chosen.value(design, chosen.value(FontDesignOption::system));
}

} // namespace vantle::TextLayerFont
