/*
 * Shows the state of the app import and sends a picked app to QuickCreateAppLoad. The step does
 * not wait for that load: it listens to QuickCreateState, and each signal has its own refresh
 * method. refreshApp() swaps the drop zone for the app's card and then calls refreshSignature(),
 * because the advice below depends on the card being there. Card and advice share m_appSlot, with
 * the card on top.
 */
#include "Features/QuickCreate/QuickCreateImportStep.h"

#include "Components/AppDropZone.h"
#include "Components/AppSummaryCard.h"
#include "Components/PageHeader.h"
#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SymbolView.h"
#include "Features/QuickCreate/FocusHandOver.h"
#include "Features/QuickCreate/QuickCreateAppLoad.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/SigningAdvice.h"
#include "Features/QuickCreate/SigningAdviceRule.h"
#include "Platform/Localization.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

// The key of the app's icon among the project's assets.
const QString kAppIcon = QStringLiteral("app-icon");

// The spinner's plate over the drop zone: a raised rounded square, so it reads on the dashed area.
class LoadingPlate : public QWidget {
public:
    LoadingPlate() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(new ActivitySpinner(20));
        setAccessibleName(localized("Loading the app…"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DS::fillRounded(painter, rect(), 8, DS::Palette::raised());
    }
};

} // namespace

QuickCreateImportStep::QuickCreateImportStep(QuickCreateState& state, QuickCreateAppLoad& load,
                                             QWidget* parent)
    : QWidget(parent), m_state(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(
        new PageHeader(localized("Import Application"),
                       localized("The .app is copied into the DMG. The original is never changed.")));

    // The spinner lies over the drop zone's centre: both share one cell.
    m_dropArea = new QWidget;
    auto* stack = new QGridLayout(m_dropArea);
    stack->setContentsMargins(0, 0, 0, 0);
    m_dropZone =
        new AppDropZone(localized("Drop an app here"), localized("or choose a .app built with Xcode"), false);
    stack->addWidget(m_dropZone, 0, 0);
    m_loading = new LoadingPlate;
    stack->addWidget(m_loading, 0, 0, Qt::AlignCenter);
    m_loading->raise();
    column->addWidget(m_dropArea);
    connect(m_dropZone, &AppDropZone::picked, &load, &QuickCreateAppLoad::load);

    m_appSlot = new QVBoxLayout;
    m_appSlot->setContentsMargins(0, 0, 0, 0);
    m_appSlot->setSpacing(16);
    column->addLayout(m_appSlot);

    m_errorRow = new QWidget;
    auto* errorRow = new QHBoxLayout(m_errorRow);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    errorRow->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 13, DS::ColorToken::danger), 0,
        Qt::AlignTop);
    m_error = new DSLabel({}, DS::FontToken::callout, DS::ColorToken::danger);
    m_error->setWordWrap(true);
    m_error->setSelectable(true);
    errorRow->addWidget(m_error, 1);
    column->addWidget(m_errorRow);
    column->addStretch(1);

    connect(&m_state, &QuickCreateState::projectChanged, this, &QuickCreateImportStep::refreshApp);
    connect(&m_state, &QuickCreateState::signatureChanged, this, &QuickCreateImportStep::refreshSignature);
    connect(&m_state, &QuickCreateState::loadingAppChanged, this, &QuickCreateImportStep::refreshLoading);
    connect(&m_state, &QuickCreateState::importErrorChanged, this, &QuickCreateImportStep::refreshError);
    // The signals report changes alone, so the first display is made by hand. refreshSignature()
    // is missing here because refreshApp() calls it whenever it makes a card, and without a card
    // there is no advice.
    refreshApp();
    refreshLoading();
    refreshError();
}

void QuickCreateImportStep::refreshApp() {
    const DMGProject& project = m_state.project();
    // Set before the early return below, so the drop zone follows the project even when the card
    // stays.
    m_dropArea->setVisible(!project.app);
    // The card shows the app and icon it was made with: another app or icon makes a new card, while
    // the other changes of the project (a style, a size) keep it.
    std::optional<QByteArray> icon;
    // contains() keeps a missing icon (nullopt) apart from an empty one, which would make a
    // different key.
    if (project.assets.contains(kAppIcon))
        icon = project.assets.value(kAppIcon);
    std::optional<CardKey> key;
    if (project.app)
        key = CardKey{*project.app, icon};
    // Two empty keys are equal as well, so without an app a project change ends here. Removing the
    // app compares nullopt with a filled key and goes on to delete the card.
    if (key == m_cardKey)
        return;
    m_cardKey = key;
    // "Change…" removes the card it sits on: the keyboard goes on to what replaces it.
    const bool hadFocus =
        (m_card && FocusHandOver::holdsFocus(*m_card)) || (m_advice && FocusHandOver::holdsFocus(*m_advice));
    delete m_card;
    // A plain pointer does not clear itself, and refreshSignature() takes a non-null m_card to
    // mean that there is a card to update.
    m_card = nullptr;
    if (project.app) {
        m_card = new AppSummaryCard(*project.app, icon, m_state.signature(), true);
        connect(m_card, &AppSummaryCard::changeRequested, &m_state, &QuickCreateState::clearApp);
        // Index 0 keeps the card above advice that may still stand in the slot from the previous
        // app.
        m_appSlot->insertWidget(0, m_card);
        // Qt shows a widget added through a layout later, from the event loop; this one has to be
        // visible before the focus is handed on below.
        m_card->show();
    }
    // A new app can arrive without a change of signature, so the advice is renewed here and not
    // just on signatureChanged.
    refreshSignature();
    // If Qt has already moved the focus to another widget, it is left there.
    if (hadFocus && !QApplication::focusWidget())
        FocusHandOver::focusFirstIn(*this, *this);
}

// The card takes the new signature in place, while the advice is rebuilt each time, since it is
// made for one report.
void QuickCreateImportStep::refreshSignature() {
    if (m_card)
        m_card->setSignature(m_state.signature());
    delete m_advice;
    m_advice = nullptr;
    // clearApp() leaves the signature in the state, so the card is tested too: advice must not
    // outlast its app. The report is dereferenced below, so shown() has to be false when there is
    // none.
    if (m_card && SigningAdviceRule::shown(m_state.signature())) {
        m_advice = new SigningAdvice(*m_state.signature());
        m_appSlot->addWidget(m_advice);
    }
}

void QuickCreateImportStep::refreshLoading() {
    m_loading->setVisible(m_state.loadingApp());
}

void QuickCreateImportStep::refreshError() {
    // Without an error the row is hidden and its text emptied, so errorText() returns an empty
    // string and not the last message.
    m_errorRow->setVisible(m_state.importError().has_value());
    m_error->setText(m_state.importError().value_or(QString()));
}

QString QuickCreateImportStep::errorText() const {
    return m_error->text();
}

} // namespace vantle
