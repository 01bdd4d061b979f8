#include "CanvasEngine/RenderError.h"

#include "Platform/Localization.h"

namespace vantle::BackgroundRenderer {

RenderError::RenderError(Case errorCase) : m_case(errorCase), m_what(message().toUtf8()) {}

QString RenderError::message() const {
    switch (m_case) {
    case Case::failed:
        break;
    }
    return localized("The background image could not be rendered.");
}

} // namespace vantle::BackgroundRenderer
