#include "Components/SaveTemplateSheet.h"

#include "Components/DesignThumbnail.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/Localization.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int kWidth = 460;
constexpr int kPadding = 24;
constexpr int kThumbnailHeight = 180;

bool isBlankOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
} // namespace

QString SaveTemplateSheet::trimmedName(const QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isBlankOrTab(name.at(start)))
        ++start;
    while (end > start && isBlankOrTab(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

SaveTemplateSheet::Saver SaveTemplateSheet::librarySaver(TemplateLibrary& library) {
    return [&library](const DesignTemplate& designTemplate) -> std::optional<QString> {
        if (const std::optional<FileSystemError> error = library.save(designTemplate))
            return localized("The template could not be saved. %1").arg(error->message());
        return std::nullopt;
    };
}

SaveTemplateSheet::SaveTemplateSheet(const DMGProject& project, TemplateLibrary& library, QWidget* parent)
    : QDialog(parent), m_project(project), m_saver(librarySaver(library)), m_name(new QLineEdit),
      m_summary(new QLineEdit),
      m_error(new DSLabel(QString(), DS::FontToken::callout, DS::ColorToken::danger)),
      m_cancel(secondaryButton(localized("Cancel"))), m_save(primaryButton(localized("Save"))) {
    setWindowTitle(localized("Save Design as Template"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);
    column->addWidget(
        new DSLabel(localized("Save Design as Template"), DS::FontToken::title, DS::ColorToken::primaryText));

    auto* thumbnail = new DesignThumbnail(project, 8);
    thumbnail->setFixedSize(DesignThumbnail::fittedRect(QRectF(0, 0, kWidth - 2 * kPadding, kThumbnailHeight),
                                                        project.window.width, project.window.height)
                                .size()
                                .toSize());
    column->addWidget(thumbnail, 0, Qt::AlignHCenter);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name->setText(localized("%1 Style").arg(project.name));
    form->addRow(new DSLabel(localized("Name"), DS::FontToken::body, DS::ColorToken::primaryText), m_name);
    form->addRow(new DSLabel(localized("Description"), DS::FontToken::body, DS::ColorToken::primaryText),
                 m_summary);
    column->addLayout(form);

    auto* note = new DSLabel(localized("Saves the background, window, icon positions, decorations and export "
                                       "settings. The app is not included."),
                             DS::FontToken::caption, DS::ColorToken::secondaryText);
    note->setWordWrap(true);
    column->addWidget(note);
    m_error->setWordWrap(true);
    m_error->setVisible(false);
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // QDialog gives Return to the default button and Escape to reject(); a field that uses the
    // key itself keeps it.
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &SaveTemplateSheet::save);
    connect(m_name, &QLineEdit::textChanged, this, &SaveTemplateSheet::updateSaveEnabled);
    updateSaveEnabled();
    m_name->selectAll();
}

void SaveTemplateSheet::updateSaveEnabled() {
    m_save->setEnabled(!trimmedName(m_name->text()).isEmpty());
}

QString SaveTemplateSheet::errorText() const {
    return m_error->isHidden() ? QString() : m_error->fullText();
}

void SaveTemplateSheet::save() {
    const QString name = trimmedName(m_name->text());
    if (name.isEmpty())
        return;
    const DesignTemplate designTemplate = DesignTemplate::fromProject(m_project, name, m_summary->text());
    const std::optional<QString> error = m_saver ? m_saver(designTemplate) : std::nullopt;
    if (error) {
        m_error->setFullText(*error);
        m_error->setVisible(true);
        return;
    }
    accept();
}

} // namespace vantle
