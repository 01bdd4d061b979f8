/*
 * Lays out the facts of one app in a row: icon, text column, then a trailing column with the
 * signature state and the optional parts. The texts are fixed at construction; afterwards
 * setSignature is what changes the card, swapping the spinner for the badge once a report arrives.
 */
#include "Components/AppSummaryCard.h"

#include "Components/AppIconView.h"
#include "Components/SignatureBadge.h"
#include "DMGEngine/ByteCountFormatter.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vantle {

namespace {
constexpr int kIconSize = 56;
} // namespace

// The badge is built with a default report when there is no signature yet. That report is not
// shown, because setSignature at the end hides the badge in this case.
AppSummaryCard::AppSummaryCard(const AppReference& app, const std::optional<QByteArray>& icon,
                               const std::optional<SignatureReport>& signature, bool offersChange,
                               QWidget* parent)
    : DSContainer(Style::card, 12, parent),
      m_version(new DSLabel(localized("Version %1").arg(app.versionLabel()), DS::FontToken::callout,
                            DS::ColorToken::secondaryText)),
      m_identifier(new DSLabel(app.bundleIdentifier.value_or(QStringLiteral("—")), DS::FontToken::mono,
                               DS::ColorToken::tertiaryText)),
      m_badge(new SignatureBadge(signature.value_or(SignatureReport()))), m_spinner(new ActivitySpinner(14)) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new AppIconView(icon, kIconSize), 0, Qt::AlignVCenter);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(3);
    auto* name = new DSLabel(app.name, DS::FontToken::headline, DS::ColorToken::primaryText);
    name->setMiddleElision(1);
    facts->addWidget(name);
    facts->addWidget(m_version);
    m_identifier->setMiddleElision(1);
    m_identifier->setSelectable(true);
    facts->addWidget(m_identifier);
    // Stretch 1 gives the spare width to the text column, so the trailing column stays at the
    // right edge.
    row->addLayout(facts, 1);

    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(4);
    trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    trailing->addWidget(m_badge, 0, Qt::AlignRight);
    trailing->addWidget(m_spinner, 0, Qt::AlignRight);
    // Without a size m_size stays null and so does sizeLabel(); changeButton() is likewise null
    // when no change is offered.
    if (app.byteSize) {
        m_size = new DSLabel(ByteCountFormatter::fileStyle(*app.byteSize), DS::FontToken::caption,
                             DS::ColorToken::tertiaryText);
        trailing->addWidget(m_size, 0, Qt::AlignRight);
    }
    if (offersChange) {
        m_change = new QPushButton(mnemonicFree(localized("Change…")));
        m_change->setFont(DS::Typo::callout());
        m_change->setFixedHeight(22);
        connect(m_change, &QPushButton::clicked, this, &AppSummaryCard::changeRequested);
        trailing->addWidget(m_change, 0, Qt::AlignRight);
    }
    row->addLayout(trailing);
    contentLayout()->addLayout(row);
    // Must follow the adding of the row to the card's layout, which gives the badge and spinner
    // their parent: making a parentless widget visible would open it as a window of its own.
    setSignature(signature);
}

// Shows exactly one of badge and spinner. Passing no signature brings the spinner back and leaves
// the last report in the hidden badge.
void AppSummaryCard::setSignature(const std::optional<SignatureReport>& signature) {
    if (signature)
        m_badge->setReport(*signature);
    m_badge->setVisible(signature.has_value());
    m_spinner->setVisible(!signature.has_value());
}

QString AppSummaryCard::versionLine() const {
    return m_version->fullText();
}

QString AppSummaryCard::identifierLine() const {
    return m_identifier->fullText();
}

} // namespace vantle
