#include "Features/Shell/StatusBar.h"

#include "DesignSystem/ActivitySpinner.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Shell/StatusBarText.h"
#include "Platform/Localization.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace vantle {

namespace {

// The short separator between the bar's items.
Divider* separator(QWidget* parent) {
    auto* line = new Divider(Qt::Vertical, DS::ColorToken::border, parent);
    line->setFixedHeight(11);
    return line;
}

DSLabel* captionLabel(QWidget* parent, DS::ColorToken color = DS::ColorToken::secondaryText) {
    return new DSLabel(QString(), DS::FontToken::caption, color, parent);
}

} // namespace

StatusBar::StatusBar(WorkspaceState& workspace, ProjectEditor* editor, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_editor(editor) {
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(12);

    auto* app = new QHBoxLayout;
    app->setSpacing(4);
    m_appSymbol = new SymbolView(QStringLiteral("app"), 12, DS::ColorToken::secondaryText, this);
    m_appName = captionLabel(this);
    app->addWidget(m_appSymbol);
    app->addWidget(m_appName);
    layout->addLayout(app);
    m_version = captionLabel(this, DS::ColorToken::tertiaryText);
    layout->addWidget(m_version);
    m_dividers[0] = separator(this);
    layout->addWidget(m_dividers[0]);
    m_size = captionLabel(this);
    layout->addWidget(m_size);
    m_dividers[1] = separator(this);
    layout->addWidget(m_dividers[1]);
    m_layers = captionLabel(this);
    layout->addWidget(m_layers);
    layout->addStretch(1);

    auto* engine = new QHBoxLayout;
    engine->setSpacing(6);
    m_spinner = new ActivitySpinner(12, this);
    m_statusSymbol = new SymbolView(QString(), 12, DS::ColorToken::secondaryText, this);
    m_status = captionLabel(this);
    m_percentage = new DSLabel(QString(), DS::FontToken::numeric, DS::ColorToken::secondaryText, this);
    engine->addWidget(m_spinner);
    engine->addWidget(m_statusSymbol);
    engine->addWidget(m_status);
    engine->addWidget(m_percentage);
    layout->addLayout(engine);

    connect(&m_workspace, &WorkspaceState::exportChanged, this, [this] {
        watchSession();
        refresh();
    });
    connect(&m_workspace, &WorkspaceState::statusMessageChanged, this, &StatusBar::refresh);
    if (m_editor)
        connect(m_editor, &ProjectEditor::projectChanged, this, &StatusBar::refresh);
    m_clock = new QTimer(this);
    m_clock->setInterval(60'000);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::refresh);
    m_clock->start();
    watchSession();
    refresh();
}

void StatusBar::watchSession() {
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = m_workspace.export_().get();
    if (!m_watched)
        return;
    for (auto signal :
         {&ExportSession::phaseChanged, &ExportSession::stepChanged, &ExportSession::progressChanged,
          &ExportSession::completedChanged, &ExportSession::skippedChanged})
        connect(m_watched, signal, this, &StatusBar::refresh);
}

void StatusBar::refresh() {
    const DMGProject* project = m_editor ? &m_editor->project() : nullptr;
    if (project) {
        const auto facts = StatusBarText::projectFacts(*project);
        m_appSymbol->show();
        m_appName->setFullText(facts.appName);
        m_version->setVisible(facts.version.has_value());
        m_version->setFullText(facts.version.value_or(QString()));
        m_size->setFullText(facts.size);
        m_layers->setFullText(facts.layers);
    } else {
        m_appSymbol->hide();
        m_appName->setFullText(localized("No project open"));
        m_version->hide();
    }
    for (QWidget* widget :
         {m_dividers[0], m_dividers[1], static_cast<QWidget*>(m_size), static_cast<QWidget*>(m_layers)})
        widget->setVisible(project != nullptr);

    const auto status = StatusBarText::engineStatus(m_workspace.export_().get(), m_workspace.statusMessage(),
                                                    project, QDateTime::currentDateTime(), locale());
    const bool running = status.kind == StatusBarText::EngineStatus::Kind::running;
    m_spinner->setVisible(running);
    m_statusSymbol->setVisible(!status.symbol.isEmpty());
    m_statusSymbol->setSymbol(status.symbol);
    m_statusSymbol->setColorToken(status.color);
    m_status->setColorToken(status.color);
    m_status->setFullText(status.text);
    m_percentage->setVisible(status.percentage.has_value());
    m_percentage->setFullText(status.percentage.value_or(QString()));
}

QString StatusBar::factsText() const {
    QStringList parts;
    for (DSLabel* label : {m_appName, m_version, m_size, m_layers})
        if (!label->isHidden())
            parts << label->fullText();
    return parts.join(QLatin1Char(' '));
}

QString StatusBar::statusText() const {
    return m_percentage->isHidden() ? m_status->fullText()
                                    : m_status->fullText() + QLatin1Char(' ') + m_percentage->fullText();
}

void StatusBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The percentage is written the way the bar's locale writes one.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.fillRect(QRect(0, 0, width(), 1), DS::Palette::hairline());
}

} // namespace vantle
