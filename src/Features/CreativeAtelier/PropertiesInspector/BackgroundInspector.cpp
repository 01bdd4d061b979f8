/*
 * Lets the user edit a project's background through three sections: presets, fill and picture. The
 * constructor builds all controls once and wires them to edits of the project, which go through
 * the ProjectEditor and not into the widgets' own state. The editor's projectChanged signal then
 * leads to refresh(), which reads the project back into the controls and picks the rows to show. A
 * picture import takes a longer way: the file is read on a worker, and the result lands on the
 * editor, where a request number decides whether it still counts.
 */
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundInspector.h"

#include "Components/InspectorControls/AlignmentGrid.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CompactButton.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPicturePreview.h"
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPresetCell.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorBinding.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorLabelFormat.h"
#include "Features/CreativeAtelier/PropertiesInspector/LabelledRow.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Features/Editing/LatestRequest.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/PictureLibrary/PictureFileRead.h"
#include "Models/BackgroundEdits.h"
#include "Platform/Localization.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

namespace vantle {

namespace {

constexpr int kOffsetFieldWidth = 46;

// Whole percents of a stored factor, and the factor of a slider's percent.
double percentOf(double factor) {
    // Nothing is rounded here: 0.125 gives 12.5. The slider edits divide by 100 on the way back.
    return factor * 100;
}

// Gives the constructor starting values when the background has no picture: those of a default
// BackgroundImage. The result can refer into the project itself, so it must not be kept across an
// edit that replaces or removes the picture.
const BackgroundImage& pictureOr(const DMGProject& project) {
    static const BackgroundImage none;
    return project.background.image ? *project.background.image : none;
}

} // namespace

// Builds every row, also those the present fill or picture does not need, since refresh() only
// shows, hides and fills existing widgets. Members must therefore all be set before the refresh()
// at the end.
BackgroundInspector::BackgroundInspector(const InspectorContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    ProjectEditor& editor = context.editor;
    const DMGProject& project = editor.project();
    const BackgroundImage& picture = pictureOr(project);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* presets = new InspectorSection(localized("Presets"), context.defaults);
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(4, 4, 4, 4);
    cells->setHorizontalSpacing(6);
    cells->setVerticalSpacing(6);
    for (const BackgroundPreset& preset : BackgroundPreset::all()) {
        auto* cell = new BackgroundPresetCell(preset);
        // Read before the cell is appended, so the first cell gets index 0. With three cells to a
        // row, index 4 lands in row 1, column 1.
        const int index = int(m_presets.size());
        cells->addWidget(cell, index / 3, index % 3);
        cells->setColumnStretch(index % 3, 1);
        m_presets.append(cell);
        // The handler keeps its own copy of the fill, so a later click does not depend on the
        // loop's preset.
        connect(cell, &QAbstractButton::clicked, this, [this, fill = preset.fill] {
            change(localized("Background Preset"), [&fill](DMGProject& p) { p.background.fill = fill; });
        });
    }
    presets->addRow(grid);
    column->addWidget(presets);

    auto* fill = new InspectorSection(localized("Fill"), context.defaults);
    QList<SegmentedPicker::Segment> kinds;
    // The order must follow the values of BackgroundFill::Kind, because a segment's index is cast
    // to the kind and back.
    for (const char* title : {"Solid", "Linear", "Radial"})
        kinds.append({localized(title), std::nullopt});
    m_kind = new SegmentedPicker(kinds, int(project.background.fill.kind()), 150);
    m_kind->setAccessibleName(localized("Type"));
    // The picker reports only a real change of kind: picking the chosen one again would set a
    // linear fill's angle back to 90.
    connect(m_kind, &SegmentedPicker::chosen, this, [this](int index) {
        const auto kind = BackgroundFill::Kind(index);
        change(localized("Fill Type"),
               [kind](DMGProject& p) { BackgroundEdits::applyFillKind(p.background.fill, kind); });
    });
    fill->addRow(labelledRow(localized("Type"), std::nullopt, m_kind));
    // The default colours and the angle of 90 below are only placeholders; refresh() puts in the
    // values that the fill has.
    m_primary = new ColorWell(RGBAColor{}, false);
    m_secondary = new ColorWell(RGBAColor{}, false);
    connect(m_primary, &ColorWell::changed, this, [this](const RGBAColor& color) {
        m_context.editor.coalesced(localized("Background Color"), [&color](DMGProject& p) {
            BackgroundEdits::applyFillPrimaryColor(p.background.fill, color);
        });
    });
    connect(m_secondary, &ColorWell::changed, this, [this](const RGBAColor& color) {
        m_context.editor.coalesced(localized("Background Color"), [&color](DMGProject& p) {
            BackgroundEdits::applyFillSecondaryColor(p.background.fill, color);
        });
    });
    m_primaryRow = labelledRow(localized("Color"), std::nullopt, m_primary);
    m_secondaryRow = labelledRow(localized("End"), std::nullopt, m_secondary);
    m_angle = new InspectorSlider(90, 0, 360, 1, &SliderLabel::degrees);
    InspectorBinding::bindSlider(
        m_angle, editor, localized("Gradient Angle"),
        [](DMGProject& p, double value) { BackgroundEdits::setGradientAngle(p.background.fill, value); });
    m_angleRow = labelledRow(localized("Angle"), std::nullopt, m_angle);
    fill->addRow(m_primaryRow);
    fill->addRow(m_secondaryRow);
    fill->addRow(m_angleRow);
    column->addWidget(fill);

    auto* image = new InspectorSection(localized("Image"), context.defaults);
    // The picture's controls and the hint with its button are two boxes in one section, and
    // refresh() shows exactly one of them.
    m_withPicture = new QWidget;
    auto* pictureColumn = new QVBoxLayout(m_withPicture);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    pictureColumn->setSpacing(2);
    m_preview = new BackgroundPicturePreview(context.workers);
    pictureColumn->addWidget(m_preview);
    // Shared by the handlers that change one property of the picture in a single step. They copy
    // this function, as the local is gone once the constructor returns; it holds nothing but the
    // inspector's pointer.
    const auto editPicture = [this](const QString& name, std::function<void(BackgroundImage&)> edit) {
        change(name, [&edit](DMGProject& p) { BackgroundEdits::editImage(p.background, edit); });
    };
    m_fillsWindow = new ToggleSwitch(picture.fillsWindow);
    m_fillsWindow->setAccessibleName(localized("Fill Window"));
    connect(m_fillsWindow, &ToggleSwitch::switched, this, [editPicture](bool on) {
        editPicture(localized("Image Fit"), [on](BackgroundImage& i) { i.fillsWindow = on; });
    });
    pictureColumn->addWidget(labelledRow(localized("Fill Window"), std::nullopt, m_fillsWindow));
    const auto percentLabel = [](double value) { return SliderLabel::percent(value); };
    m_opacity = new InspectorSlider(percentOf(picture.opacity), 0, 100, 1, percentLabel);
    InspectorBinding::bindSlider(
        m_opacity, editor, localized("Image Opacity"), [](DMGProject& p, double value) {
            // The slider's percent becomes a factor again: 45 is stored as 0.45.
            BackgroundEdits::editImage(p.background,
                                       [value](BackgroundImage& i) { i.opacity = value / 100; });
        });
    pictureColumn->addWidget(labelledRow(localized("Opacity"), std::nullopt, m_opacity));
    // The bounds are percents as well, so the slider offers scales from 0.1 to 3.
    m_scale = new InspectorSlider(percentOf(picture.scale), 10, 300, 1, percentLabel);
    InspectorBinding::bindSlider(m_scale, editor, localized("Image Scale"), [](DMGProject& p, double value) {
        BackgroundEdits::editImage(p.background, [value](BackgroundImage& i) { i.scale = value / 100; });
    });
    pictureColumn->addWidget(labelledRow(localized("Scale"), std::nullopt, m_scale));
    m_alignment = new AlignmentGrid(picture.alignment);
    connect(m_alignment, &AlignmentGrid::selected, this, [this](ImageAlignment alignment) {
        change(localized("Image Alignment"),
               [alignment](DMGProject& p) { BackgroundEdits::applyImageAlignment(p.background, alignment); });
    });
    pictureColumn->addWidget(labelledRow(localized("Alignment"), std::nullopt, m_alignment));
    auto* offsets = new QWidget;
    auto* offsetRow = new QHBoxLayout(offsets);
    offsetRow->setContentsMargins(0, 0, 0, 0);
    offsetRow->setSpacing(4);
    m_offsetX = new NumberField(picture.offset.x, std::nullopt, -10000, 10000, kOffsetFieldWidth);
    m_offsetY = new NumberField(picture.offset.y, std::nullopt, -10000, 10000, kOffsetFieldWidth);
    m_offsetX->lineEdit()->setAccessibleName(localized("Offset X"));
    m_offsetY->lineEdit()->setAccessibleName(localized("Offset Y"));
    // Each field writes its own coordinate alone, so committing X leaves the stored Y as it is,
    // and the other way round.
    connect(m_offsetX, &NumberField::committed, this, [editPicture](double value) {
        editPicture(localized("Image Offset"), [value](BackgroundImage& i) { i.offset.x = value; });
    });
    connect(m_offsetY, &NumberField::committed, this, [editPicture](double value) {
        editPicture(localized("Image Offset"), [value](BackgroundImage& i) { i.offset.y = value; });
    });
    offsetRow->addWidget(m_offsetX);
    offsetRow->addWidget(m_offsetY);
    pictureColumn->addWidget(labelledRow(localized("Offset"), std::nullopt, offsets));
    auto* pictureButtons = new QWidget;
    auto* buttonRow = new QHBoxLayout(pictureButtons);
    buttonRow->setContentsMargins(4, 4, 4, 4);
    m_replace = new CompactButton(localized("Replace…"));
    m_remove = new CompactButton(localized("Remove"), std::nullopt, CompactButton::Role::destructive);
    buttonRow->addWidget(m_replace);
    buttonRow->addWidget(m_remove);
    buttonRow->addStretch(1);
    connect(m_replace, &QAbstractButton::clicked, this, &BackgroundInspector::importPicture);
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // Clears the background's reference to its picture; this edit does not itself touch the
        // bytes in the project's assets.
        change(localized("Remove Background Image"), [](DMGProject& p) { p.background.image.reset(); });
    });
    pictureColumn->addWidget(pictureButtons);
    image->addRow(m_withPicture);

    m_withoutPicture = new QWidget;
    auto* hintColumn = new QVBoxLayout(m_withoutPicture);
    hintColumn->setContentsMargins(4, 4, 4, 4);
    hintColumn->setSpacing(8);
    auto* hint = new DSLabel(localized("Use a PNG or JPEG — for example a design exported from Figma at the "
                                       "window size (2× for Retina)."),
                             DS::FontToken::caption, DS::ColorToken::secondaryText);
    hint->setWordWrap(true);
    hintColumn->addWidget(hint);
    m_choose = secondaryButton(localized("Choose Image…"));
    connect(m_choose, &QAbstractButton::clicked, this, &BackgroundInspector::importPicture);
    hintColumn->addWidget(m_choose, 0, Qt::AlignLeft);
    image->addRow(m_withoutPicture);
    column->addWidget(image);

    // The connection covers later changes; the direct call is needed once because the project
    // already has a state to show.
    connect(&editor, &ProjectEditor::projectChanged, this, &BackgroundInspector::refresh);
    refresh();
}

// Callers pass functions that refer to their own locals, such as a picked colour's handler or
// editPicture's argument, so the mutation has to run before this returns and must not be stored.
void BackgroundInspector::change(const QString& name, const std::function<void(DMGProject&)>& mutation) {
    m_context.editor.change(name, mutation);
}

// Serves both "Replace…" and "Choose Image…". A context without a chooser and a chooser that
// returns no path end the same way: no request number is taken, so an import already under way
// stays the latest.
void BackgroundInspector::importPicture() {
    const std::optional<QString> path =
        m_context.choosePicture ? m_context.choosePicture(this) : std::nullopt;
    if (!path)
        return;
    ProjectEditor& editor = m_context.editor;
    // Taken once a path is known, so imports rank by when their file was chosen. If 1 and 2
    // overlap, 1 is dropped on landing, whichever read finishes first.
    const quint64 number = LatestRequest::next(editor, LatestRequest::kBackgroundPicture);
    const QPointer<BackgroundInspector> self(this);
    // The window's editor receives the landing: an inspector replaced mid-read (another
    // selection) still sets the background the user chose. Only the signal needs the inspector.
    PictureFileRead::start(
        *path, editor,
        [&editor, self, number](const std::optional<QByteArray>& bytes) {
            // A newer choice of background picture has taken over: its picture is the one the
            // user chose last.
            if (!LatestRequest::isLatest(editor, LatestRequest::kBackgroundPicture, number))
                return;
            // A file that cannot be read or does not decode changes nothing, silently.
            if (bytes) {
                // Each import gets a fresh id, even for a file chosen before, so new bytes never
                // take the place of others under an id in use.
                const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                editor.change(localized("Set Background Image"),
                              [&](DMGProject& p) { BackgroundEdits::setBackgroundImage(p, id, *bytes); });
            }
            if (self)
                Q_EMIT self->importFinished();
        },
        m_context.workers);
}

// Runs after this inspector's own edits as well as those made elsewhere. The setters called here
// must not report back as user edits, or showing a project would change it again.
void BackgroundInspector::refresh() {
    const DMGProject& project = m_context.editor.project();
    const BackgroundFill& fill = project.background.fill;
    // The mark comes from comparing fills and not from a remembered click, so a colour edit takes
    // it off, and a fill made by hand to equal a preset puts it on.
    for (BackgroundPresetCell* cell : std::as_const(m_presets))
        cell->setCurrent(cell->preset().fill == fill);

    m_kind->setSelection(int(fill.kind()));
    // A radial fill counts as a gradient, so it shows "Start" and "End" but no angle. A solid one
    // shows the first row alone, labelled "Color".
    const bool gradient = fill.kind() != BackgroundFill::Kind::solid;
    m_primaryRow->label()->setFullText(gradient ? localized("Start") : localized("Color"));
    m_primary->well()->setAccessibleName(gradient ? localized("Start") : localized("Color"));
    m_secondary->well()->setAccessibleName(localized("End"));
    m_secondaryRow->setVisible(gradient);
    m_angleRow->setVisible(fill.kind() == BackgroundFill::Kind::linear);
    // Only controls that the kind uses are set. After a switch from linear to solid, the hidden
    // end colour and angle keep their old values until a gradient fill sets them again.
    if (const auto* solid = fill.asSolid()) {
        m_primary->setColor(solid->color);
    } else if (const auto* linear = fill.asLinear()) {
        m_primary->setColor(linear->first);
        m_secondary->setColor(linear->second);
        m_angle->setValue(linear->angle);
    } else if (const auto* radial = fill.asRadial()) {
        m_primary->setColor(radial->first);
        m_secondary->setColor(radial->second);
    }

    const std::optional<BackgroundImage>& picture = project.background.image;
    m_withPicture->setVisible(picture.has_value());
    m_withoutPicture->setVisible(!picture);
    // The hidden picture controls keep what they last showed; the next picture overwrites all of
    // it.
    if (!picture)
        return;
    // The background holds only an asset id, and the bytes are looked up in the project. An id
    // with no entry reaches the preview as nullopt.
    const auto bytes = project.assets.constFind(picture->assetID);
    m_preview->showPicture(picture->assetID,
                           bytes == project.assets.cend() ? std::nullopt : std::optional<QByteArray>(*bytes));
    m_fillsWindow->setOn(picture->fillsWindow);
    m_opacity->setValue(percentOf(picture->opacity));
    m_scale->setValue(percentOf(picture->scale));
    m_alignment->setSelection(picture->alignment);
    m_offsetX->setValue(picture->offset.x);
    m_offsetY->setValue(picture->offset.y);
}

} // namespace vantle
