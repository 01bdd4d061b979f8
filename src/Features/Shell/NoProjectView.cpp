#include "Features/Shell/NoProjectView.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

NoProjectView::NoProjectView(SidebarItem item, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    auto* symbolView = new SymbolView(symbol(item), 28, DS::ColorToken::tertiaryText, this);
    layout->addWidget(symbolView, 0, Qt::AlignHCenter);
    auto* heading = new DSLabel(title(item), DS::FontToken::title, DS::ColorToken::primaryText, this);
    heading->setObjectName(QStringLiteral("title"));
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    auto* text = new DSLabel(localized("Open or create a project to use %1.").arg(title(item)),
                             DS::FontToken::body, DS::ColorToken::secondaryText, this);
    text->setObjectName(QStringLiteral("message"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(12);
    DSButton* newProject = primaryButton(localized("New Project"), this);
    DSButton* openProject = secondaryButton(localized("Open Project…"), this);
    buttons->addWidget(newProject);
    buttons->addWidget(openProject);
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(newProject, &DSButton::clicked, this, &NoProjectView::newProjectRequested);
    connect(openProject, &DSButton::clicked, this, &NoProjectView::openProjectRequested);
}

void NoProjectView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::surface());
}

} // namespace vantle
