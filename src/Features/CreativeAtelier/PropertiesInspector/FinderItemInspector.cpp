/*
 * Builds the inspector's sections once and then keeps them in step with the project. An edit in a
 * control goes to the editor as a named mutation, which picks the item by `m_isApp` in the project
 * it is handed. The editor's projectChanged signal leads back to refresh, which writes the
 * project's values into the existing widgets instead of rebuilding them. The loop ends there for
 * the label, because its text is filled in with signals blocked. The text getters read the labels,
 * so they tell what the last refresh put there.
 */
#include "Features/CreativeAtelier/PropertiesInspector/FinderItemInspector.h"

#include "Components/InspectorControls/CompactButton.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "DMGEngine/ByteCountFormatter.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/FinderItemArrangement.h"
#include "Features/CreativeAtelier/PropertiesInspector/IconSizeSlider.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/LabelledRow.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kFieldWidth = 58;

// Starts out empty: refresh supplies the text once there is an app to describe.
DSLabel* factLabel(DS::FontToken font = DS::FontToken::callout) {
    auto* label = new DSLabel(QString(), font, DS::ColorToken::secondaryText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Resolves the item inside the project a mutation receives, so the lambdas below need to capture
// only `this` and the new value, not a reference into the project that was current when they were
// connected.
FinderItemPlacement& placement(DMGProject& project, bool isApp) {
    return isApp ? project.appItem : project.applicationsItem;
}

} // namespace

FinderItemInspector::FinderItemInspector(const InspectorContext& context, bool isApp, QWidget* parent)
    : QWidget(parent), m_context(context), m_isApp(isApp) {
    ProjectEditor& editor = context.editor;
    // Read only for the fields' starting values; later values come through refresh.
    const FinderItemPlacement& item = isApp ? editor.project().appItem : editor.project().applicationsItem;
    const QString pt = localized("pt");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* position = new InspectorSection(localized("Position"), context.defaults);
    m_x = new NumberField(item.center.x, pt, 0, 1600, kFieldWidth);
    m_y = new NumberField(item.center.y, pt, 0, 1000, kFieldWidth);
    m_x->lineEdit()->setAccessibleName(QStringLiteral("X"));
    m_y->lineEdit()->setAccessibleName(QStringLiteral("Y"));
    // Only x is written, so a y changed elsewhere in the meantime is kept. The y field does the
    // same the other way round, and both use one step name.
    connect(m_x, &NumberField::committed, this, [this](double value) {
        change(localized("Move Icon"),
               [this, value](DMGProject& p) { placement(p, m_isApp).center.x = value; });
    });
    connect(m_y, &NumberField::committed, this, [this](double value) {
        change(localized("Move Icon"),
               [this, value](DMGProject& p) { placement(p, m_isApp).center.y = value; });
    });
    position->addRow(labelledRow(QStringLiteral("X"), QStringLiteral("arrow.left.and.right"), m_x));
    position->addRow(labelledRow(QStringLiteral("Y"), QStringLiteral("arrow.up.and.down"), m_y));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(4, 4, 4, 4);
    m_center = new CompactButton(localized("Center"));
    m_alignRows = new CompactButton(localized("Align Rows"));
    m_alignRows->setToolTip(localized("Put both icons on the same line"));
    m_mirror = new CompactButton(localized("Mirror"));
    m_mirror->setToolTip(localized("Place the other icon symmetrically"));
    buttonRow->addWidget(m_center);
    buttonRow->addWidget(m_alignRows);
    buttonRow->addWidget(m_mirror);
    buttonRow->addStretch(1);
    // Center moves this inspector's own item, while the next two buttons leave it alone and move
    // its partner. The new positions reach the fields through projectChanged, not from these
    // handlers.
    connect(m_center, &QAbstractButton::clicked, this, [this] {
        change(localized("Center Icon"),
               [this](DMGProject& p) { FinderItemArrangement::centerItem(p, m_isApp); });
    });
    connect(m_alignRows, &QAbstractButton::clicked, this, [this] {
        change(localized("Align Icons"),
               [this](DMGProject& p) { FinderItemArrangement::alignRows(p, m_isApp); });
    });
    connect(m_mirror, &QAbstractButton::clicked, this, [this] {
        change(localized("Mirror Icons"),
               [this](DMGProject& p) { FinderItemArrangement::mirrorItems(p, m_isApp); });
    });
    position->addRow(buttons);
    column->addWidget(position);

    auto* icon = new InspectorSection(localized("Icon"), context.defaults);
    // makeRow also stores the slider in `m_iconSize`, which refresh needs. The slider's edits are
    // bound to the editor in there, so nothing is connected here.
    icon->addRow(IconSizeSlider::makeRow(editor, &m_iconSize));
    auto* iconHint = new DSLabel(localized("Finder uses one icon size for every item in the window."),
                                 DS::FontToken::caption, DS::ColorToken::tertiaryText);
    iconHint->setWordWrap(true);
    iconHint->setContentsMargins(4, 0, 4, 0);
    icon->addRow(iconHint);
    column->addWidget(icon);

    auto* label = new InspectorSection(localized("Label"), context.defaults);
    auto* labelStack = new QWidget;
    auto* labelColumn = new QVBoxLayout(labelStack);
    labelColumn->setContentsMargins(4, 4, 4, 4);
    labelColumn->setSpacing(4);
    m_label = new QLineEdit;
    m_label->setAccessibleName(localized("Label"));
    // textChanged fires on every keystroke, so renames go through the editor's coalesced call and
    // not through change. It also fires for text set by code, which is why refresh fills this
    // field with its signals blocked; otherwise showing another name would come back as a rename.
    connect(m_label, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_context.editor.coalesced(localized("Rename Item"),
                                   [this, text](DMGProject& p) { placement(p, m_isApp).label = text; });
    });
    labelColumn->addWidget(m_label);
    auto* labelHint = new DSLabel(
        isApp ? localized("The app’s file name inside the DMG. Finder hides “.app”.")
              : localized("Name of the link to /Applications. You can localize it, e.g. “Applications” → "
                          "“アプリケーション”."),
        DS::FontToken::caption, DS::ColorToken::tertiaryText);
    labelHint->setWordWrap(true);
    labelColumn->addWidget(labelHint);
    label->addRow(labelStack);
    column->addWidget(label);

    m_appSection = new InspectorSection(localized("App"), context.defaults);
    m_appName = factLabel();
    m_appVersion = factLabel();
    m_appBundleID = factLabel(DS::FontToken::mono);
    // A bundle ID is cut in the middle, so its start and its last part stay readable; a name is
    // cut at its end.
    m_appBundleID->setMiddleElision(1);
    m_appSize = factLabel();
    m_appName->setTrailingElision(1);
    m_appSection->addRow(labelledRow(localized("Name"), std::nullopt, m_appName));
    m_appSection->addRow(labelledRow(localized("Version"), std::nullopt, m_appVersion));
    m_appSection->addRow(labelledRow(localized("Bundle ID"), std::nullopt, m_appBundleID));
    // The row is kept as a member because refresh hides it whole, title included, when the size is
    // unknown.
    m_appSizeRow = labelledRow(localized("Size"), std::nullopt, m_appSize);
    m_appSection->addRow(m_appSizeRow);
    column->addWidget(m_appSection);

    // Connected and run last: refresh touches widgets from all the sections, so each of them must
    // exist by now. The first call also decides whether the app section shows at all.
    connect(&editor, &ProjectEditor::projectChanged, this, &FinderItemInspector::refresh);
    refresh();
}

void FinderItemInspector::change(const QString& name, const std::function<void(DMGProject&)>& mutation) {
    m_context.editor.change(name, mutation);
}

QString FinderItemInspector::appName() const {
    // The full text, not the shortened form a narrow column may show.
    return m_appName->fullText();
}
QString FinderItemInspector::appVersion() const {
    return m_appVersion->fullText();
}
QString FinderItemInspector::appBundleID() const {
    return m_appBundleID->fullText();
}
std::optional<QString> FinderItemInspector::appSize() const {
    // isHidden tells what refresh set on the row itself. isVisible would also be false while the
    // inspector is not on screen, and a known size would then be reported as none.
    if (m_appSizeRow->isHidden())
        return std::nullopt;
    return m_appSize->fullText();
}

void FinderItemInspector::refresh() {
    const DMGProject& project = m_context.editor.project();
    const FinderItemPlacement& item = m_isApp ? project.appItem : project.applicationsItem;
    m_x->setValue(item.center.x);
    m_y->setValue(item.center.y);
    m_iconSize->setValue(project.window.iconSize);
    // Leaves the field alone when it already holds this text, so the refresh that follows a
    // keystroke does not move the cursor.
    InspectorBinding::fill(m_label, item.label);

    // The link to /Applications has no app facts even when the project has an app. Returning here
    // also guards the dereference below; the labels keep their earlier text while the section is
    // hidden.
    const bool showsApp = m_isApp && project.app;
    m_appSection->setVisible(showsApp);
    if (!showsApp)
        return;
    const AppReference& app = *project.app;
    m_appName->setFullText(app.name);
    m_appVersion->setFullText(app.versionLabel());
    // An app without a bundle identifier shows a dash and keeps its row, unlike an unknown size.
    m_appBundleID->setFullText(app.bundleIdentifier.value_or(QStringLiteral("—")));
    m_appSizeRow->setVisible(app.byteSize.has_value());
    if (app.byteSize)
        m_appSize->setFullText(ByteCountFormatter::fileStyle(*app.byteSize));
}

} // namespace vantle
