#include "Features/Shell/SetupSheet.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Platform/Localization.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

SetupSheet::SetupSheet(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("Welcome to Vantle"));
    // The wizard's own steps belong to the setup pages; this frame offers their three ends.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 24);
    layout->setSpacing(12);
    layout->addWidget(new DSLabel(localized("Welcome to Vantle"), DS::FontToken::display,
                                  DS::ColorToken::primaryText, this));
    layout->addWidget(new DSLabel(localized("Design and build DMG installers for your Mac apps."),
                                  DS::FontToken::body, DS::ColorToken::secondaryText, this));
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    DSButton* close = secondaryButton(localized("Close"), this);
    DSButton* newProject = secondaryButton(localized("New Project"), this);
    DSButton* quickCreate = primaryButton(localized("Quick Create"), this);
    buttons->addWidget(close);
    buttons->addWidget(newProject);
    buttons->addWidget(quickCreate);
    layout->addLayout(buttons);
    connect(close, &DSButton::clicked, this, [this] { finish(Exit::close); });
    connect(newProject, &DSButton::clicked, this, [this] { finish(Exit::newProject); });
    connect(quickCreate, &DSButton::clicked, this, [this] { finish(Exit::quickCreate); });
    resize(560, 360);
}

void SetupSheet::finish(Exit exit) {
    if (m_finishing)
        return;
    m_finishing = true;
    QDialog::accept();
    Q_EMIT wizardFinished(exit);
}

void SetupSheet::reject() {
    // Escape: the wizard decides when it ends.
}

void SetupSheet::closeEvent(QCloseEvent* event) {
    if (!m_finishing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace vantle
