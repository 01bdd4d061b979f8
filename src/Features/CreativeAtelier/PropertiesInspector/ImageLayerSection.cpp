#include "Features/CreativeAtelier/PropertiesInspector/ImageLayerSection.h"

#include "Components/InspectorControls/CompactButton.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/ImageReplacement.h"
#include "Features/Editing/LatestRequest.h"
#include "Features/PictureLibrary/PictureFileRead.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vantle {

namespace {

QList<SegmentedPicker::Segment> contentModeSegments() {
    QList<SegmentedPicker::Segment> segments;
    for (const ImageContentMode mode : allCases<ImageContentMode>())
        segments.append({title(mode), std::nullopt});
    return segments;
}

} // namespace

ImageLayerSection::ImageLayerSection(const LayerEdits& edits, platform::UserDefaults& defaults,
                                     const ImageLayerStyle& style, PictureChooser chooser,
                                     QThreadPool& workers, QWidget* parent)
    : InspectorSection(localized("Image"), defaults, nullptr, parent), m_edits(edits),
      m_chooser(std::move(chooser)),
      m_contentMode(new SegmentedPicker(contentModeSegments(), int(style.contentMode), 150)),
      m_replace(new CompactButton(localized("Replace Image…"))), m_workers(workers) {
    m_contentMode->setAccessibleName(localized("Content Mode"));
    // The label stands above its 150-point picker: beside it, both would not fit the column's
    // 260 points.
    auto* modeBox = new QWidget;
    auto* modeColumn = new QVBoxLayout(modeBox);
    modeColumn->setContentsMargins(4, 4, 4, 4);
    modeColumn->setSpacing(4);
    modeColumn->addWidget(
        new DSLabel(localized("Content Mode"), DS::FontToken::callout, DS::ColorToken::primaryText));
    modeColumn->addWidget(m_contentMode, 0, Qt::AlignLeft);
    addRow(modeBox);
    auto* buttonRow = new QWidget;
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(m_replace);
    row->addStretch(1);
    addRow(buttonRow);

    connect(m_contentMode, &SegmentedPicker::chosen, this, [this](int index) {
        m_edits.setImage("Image Mode",
                         [index](ImageLayerStyle& s) { s.contentMode = ImageContentMode(index); });
    });
    connect(m_replace, &QAbstractButton::clicked, this, &ImageLayerSection::replaceImage);
}

void ImageLayerSection::showValues(const ImageLayerStyle& style) {
    m_contentMode->setSelection(int(style.contentMode));
}

void ImageLayerSection::replaceImage() {
    const std::optional<QString> path = m_chooser ? m_chooser(this) : std::nullopt;
    if (!path)
        return;
    // One kind of request per layer, kept on the window's editor: a newer choice for the layer
    // wins even when it was made in a section built after this one, and replacing another
    // layer's picture is no reason to drop this one.
    const QByteArray kind = "vantleReplaceImageRequest." + m_edits.layerID().toByteArray();
    const quint64 number = LatestRequest::next(m_edits.editor(), kind.constData());
    QPointer<ImageLayerSection> asker(this);
    PictureFileRead::start(
        *path, m_edits.editor(),
        [edits = m_edits, kind, number, asker](const std::optional<QByteArray>& bytes) {
            // The editor received this, so `edits` still has its editor.
            if (!LatestRequest::isLatest(edits.editor(), kind.constData(), number))
                return; // a newer choice is on its way
            // Unreadable files and bytes that are no picture change nothing, silently.
            if (bytes)
                ImageReplacement::replace(edits, *bytes);
            if (asker)
                Q_EMIT asker->replaceFinished();
        },
        m_workers);
}

} // namespace vantle
