#pragma once

#include "DesignSystem/DSContainer.h"
#include "Models/AppReference.h"
#include "Services/SignatureReport.h"

#include <QByteArray>
#include <optional>

class QPushButton;

namespace vantle {

class ActivitySpinner;
class AppIconView;
class DSLabel;
class SignatureBadge;

// The chosen app as a card: icon, name, version, bundle identifier, its signing badge (a spinner
// while the signature is still being inspected), its size, and "Change…" when the owner offers a
// change. All texts from the app are plain text.
class AppSummaryCard : public DSContainer {
    Q_OBJECT

public:
    AppSummaryCard(const AppReference& app, const std::optional<QByteArray>& icon,
                   const std::optional<SignatureReport>& signature, bool offersChange,
                   QWidget* parent = nullptr);

    void setSignature(const std::optional<SignatureReport>& signature);

    SignatureBadge* badge() const { return m_badge; }
    ActivitySpinner* spinner() const { return m_spinner; }
    DSLabel* sizeLabel() const { return m_size; }
    QPushButton* changeButton() const { return m_change; }
    QString versionLine() const;
    QString identifierLine() const;

Q_SIGNALS:
    // "Change…" was pressed.
    void changeRequested();

private:
    DSLabel* m_version;
    DSLabel* m_identifier;
    SignatureBadge* m_badge;
    ActivitySpinner* m_spinner;
    DSLabel* m_size = nullptr;
    QPushButton* m_change = nullptr;
};

} // namespace vantle
