#include "Features/CreativeAtelier/AppBanner.h"

#include "Components/AppDropZone.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/SymbolView.h"
#include "Features/CreativeAtelier/AppChoice.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/Localization.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

AppBanner::AppBanner(ProjectEditor& editor, bool missing, QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workers(workers), m_missing(missing),
      m_chooser(&AppDropZone::chooseWithDialog) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    m_symbol = new SymbolView(QString(), 18, DS::ColorToken::secondaryText, this);
    m_title = new DSLabel(QString(), DS::FontToken::bodyMedium, DS::ColorToken::primaryText, this);
    m_hint = new DSLabel(QString(), DS::FontToken::caption, DS::ColorToken::secondaryText, this);
    // A message naming a long folder wraps and is cut short instead of widening the window.
    m_hint->setTrailingElision(2);
    m_button = secondaryButton(QString(), this);
    // Shortened rather than widening the page: an app's name and an inspection's message may be
    // of any length.
    m_title->setTrailingElision(2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_hint);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QAbstractButton::clicked, this, &AppBanner::choose);
    connect(&editor, &ProjectEditor::projectChanged, this, &AppBanner::refresh);
    refresh();
}

bool AppBanner::appMissing(const std::optional<AppReference>& app) {
    return app && !QFileInfo::exists(app->path);
}

void AppBanner::setMissing(bool missing) {
    if (m_missing == missing)
        return;
    m_missing = missing;
    refresh();
}

QString AppBanner::symbol() const {
    return m_missing ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("app.dashed");
}

QString AppBanner::titleText() const {
    if (!m_missing)
        return localized("No app yet");
    const auto& app = m_editor.project().app;
    // A reference without a path (a hand-edited project) still names the app it meant.
    QString fileName = app ? QFileInfo(app->path).fileName() : QString();
    if (fileName.isEmpty() && app)
        fileName = app->name;
    return localized("“%1” was moved or deleted").arg(fileName);
}

QString AppBanner::hintText() const {
    if (m_error)
        return *m_error;
    return m_missing ? localized("Relink it to export. The design is kept.")
                     : localized("Choose the .app to package, or drop it on the canvas.");
}

QString AppBanner::buttonText() const {
    return m_missing ? localized("Relink App…") : localized("Choose App…");
}

void AppBanner::refresh() {
    m_symbol->setSymbol(symbol());
    m_symbol->setColorToken(m_missing ? DS::ColorToken::warning : DS::ColorToken::secondaryText);
    m_title->setFullText(titleText());
    m_hint->setFullText(hintText());
    m_hint->setColorToken(m_error ? DS::ColorToken::danger : DS::ColorToken::secondaryText);
    m_button->setLabel(buttonText());
}

void AppBanner::choose() {
    // A cancelled chooser changes nothing, and an earlier message stays.
    const std::optional<QString> path = m_chooser ? m_chooser(this) : std::nullopt;
    if (!path)
        return;
    const QString stepName = m_missing ? localized("Relink App") : localized("Choose App");
    AppChoice::start(
        *path, stepName, m_editor, *this,
        [this](const AppChoice::Outcome& outcome) {
            if (outcome.kind == AppChoice::Outcome::Kind::dropped)
                return; // a later choice has taken over
            m_error = outcome.kind == AppChoice::Outcome::Kind::failed
                          ? std::optional<QString>(outcome.message)
                          : std::nullopt;
            refresh();
            Q_EMIT inspectionFinished();
        },
        m_workers);
}

void AppBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DS::Palette::raised());
    painter.fillRect(QRect(0, height() - 1, width(), 1), DS::Palette::hairline());
}

} // namespace vantle
