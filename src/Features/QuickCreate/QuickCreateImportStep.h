#pragma once

#include "Models/AppReference.h"

#include <QByteArray>
#include <QWidget>
#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace vantle {

class AppDropZone;
class AppSummaryCard;
class DSLabel;
class QuickCreateAppLoad;
class QuickCreateState;
class SigningAdvice;

// Quick Create's "Import Application" step: a drop zone for the app (with a spinner over it while
// an app loads) until the project has one, then the app's card, whose "Change…" lets the project
// forget it, with signing advice below when the app is not ready for download from a website.
// A failed load's message stands at the bottom.
class QuickCreateImportStep : public QWidget {
    Q_OBJECT

public:
    QuickCreateImportStep(QuickCreateState& state, QuickCreateAppLoad& load, QWidget* parent = nullptr);

    AppDropZone* dropZone() const { return m_dropZone; }
    QWidget* loadingOverlay() const { return m_loading; }
    // None without an app.
    AppSummaryCard* appCard() const { return m_card; }
    // None while no advice is given.
    SigningAdvice* advice() const { return m_advice; }
    QWidget* errorRow() const { return m_errorRow; }
    QString errorText() const;

private:
    void refreshApp();
    void refreshSignature();
    void refreshLoading();
    void refreshError();

    struct CardKey {
        AppReference app;
        std::optional<QByteArray> icon;
        bool operator==(const CardKey&) const = default;
    };

    QuickCreateState& m_state;
    std::optional<CardKey> m_cardKey;
    QWidget* m_dropArea = nullptr;
    AppDropZone* m_dropZone = nullptr;
    QWidget* m_loading = nullptr;
    QVBoxLayout* m_appSlot = nullptr;
    AppSummaryCard* m_card = nullptr;
    SigningAdvice* m_advice = nullptr;
    QWidget* m_errorRow = nullptr;
    DSLabel* m_error = nullptr;
};

} // namespace vantle
