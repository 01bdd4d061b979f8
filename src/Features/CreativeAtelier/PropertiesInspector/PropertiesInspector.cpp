#include "Features/CreativeAtelier/PropertiesInspector/PropertiesInspector.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/FocusChain.h"
#include "DesignSystem/FocusRegion.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorFactory.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/PictureFileDialog.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

PropertiesInspector::PropertiesInspector(ProjectEditor& editor, WorkspaceState& workspace,
                                         platform::UserDefaults& defaults, QThreadPool& workers,
                                         QWidget* parent)
    : QScrollArea(parent), m_context{editor, workspace, defaults,
                                     [&defaults](QWidget* owner) {
                                         return PictureFileDialog::one(owner, defaults,
                                                                       localized("Choose Image"));
                                     },
                                     workers},
      m_content(new QWidget), m_symbol(new SymbolView(QString(), 13, DS::ColorToken::secondaryText)),
      m_title(new DSLabel(QString(), DS::FontToken::headline, DS::ColorToken::primaryText)) {
    setObjectName(QStringLiteral("propertiesInspector"));
    // The pane scrolls, and so takes the keyboard focus: a screen reader names it as the toolbar's
    // toggle does.
    setAccessibleName(localized("Inspector"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_symbol);
    // One line, shortened at the end when a layer's name is long.
    m_title->setTrailingElision(1);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    column->addStretch(1);
    setWidget(m_content);

    connect(&workspace, &WorkspaceState::canvasSelectionChanged, this, &PropertiesInspector::refresh);
    connect(&editor, &ProjectEditor::projectChanged, this, &PropertiesInspector::refresh);
    m_target = InspectorTarget::resolve(workspace.canvasSelection(), editor.project());
    m_symbol->setSymbol(m_target.symbol);
    m_title->setFullText(m_target.title);
    replaceInspector();
}

QString PropertiesInspector::headerTitle() const {
    return m_title->fullText();
}

QString PropertiesInspector::headerSymbol() const {
    return m_symbol->symbol();
}

void PropertiesInspector::setPictureChooser(PictureChooser chooser) {
    m_context.choosePicture = std::move(chooser);
}

bool PropertiesInspector::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), DS::Palette::surface());
    }
    return QScrollArea::viewportEvent(event);
}

void PropertiesInspector::refresh() {
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        const InspectorTarget target =
            InspectorTarget::resolve(m_context.workspace.canvasSelection(), m_context.editor.project());
        m_symbol->setSymbol(target.symbol);
        m_title->setFullText(target.title);
        const bool replace = !target.sameInspector(m_target);
        m_target = target;
        if (replace)
            replaceInspector();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void PropertiesInspector::replaceInspector() {
    if (m_inspector) {
        // Focus leaves first, so a field's typed text commits to what it was typed for. That
        // commit changes the project, and the refresh it asks for runs after this one.
        if (QWidget* focused = QApplication::focusWidget(); focused && m_inspector->isAncestorOf(focused))
            focused->clearFocus();
        m_inspector->hide();
        // Later: the old inspector may be in the middle of the signal that changed the target.
        m_inspector->deleteLater();
        m_inspector = nullptr;
    }
    QWidget* made = InspectorFactory::make(m_target, m_context);
    if (!made)
        return;
    m_inspector = made;
    auto* column = static_cast<QVBoxLayout*>(m_content->layout());
    column->insertWidget(1, made);
    // New controls join the window's Tab chain at its end: the page puts them back in its order.
    for (QWidget* area = parentWidget(); area; area = area->parentWidget()) {
        if (dynamic_cast<FocusRegion*>(area)) {
            FocusChain::linkControlsIn(area);
            break;
        }
    }
}

} // namespace vantle
