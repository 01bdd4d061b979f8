#pragma once

#include "Features/Editing/ProjectEditor.h"

#include <QVariant>

// Work started for a window (an app to inspect, a picture to read) can end after work asked for
// later: a slow network mount, a large bundle. Each request takes the next number of its kind on
// the window's editor, and only the latest of that kind may change the project. The number lives
// on the editor, so every place that starts such work in one window (the banner, the canvas, the
// toolbar, the asset picker) shares it.
namespace vantle::LatestRequest {

// The kinds of request whose newest replaces the older ones' result. The asset picker's "Use as
// Background" and the inspector's "Choose Image…" share one: the picture chosen last wins.
inline constexpr const char* kBackgroundPicture = "vantleBackgroundPictureRequest";

inline quint64 next(ProjectEditor& editor, const char* kind) {
    const quint64 number = editor.property(kind).toULongLong() + 1;
    editor.setProperty(kind, number);
    return number;
}

inline bool isLatest(const ProjectEditor& editor, const char* kind, quint64 number) {
    return editor.property(kind).toULongLong() == number;
}

} // namespace vantle::LatestRequest
