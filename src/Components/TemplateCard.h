#pragma once

#include "Components/TileButton.h"
#include "Models/AppReference.h"
#include "Models/DMGProject.h"
#include "Models/DesignTemplate.h"

#include <optional>

namespace vantle {

class DesignThumbnail;
class SymbolView;

// One clickable card of a template gallery: the template applied to a fresh project with the
// user's app and icon, a check mark when it is the current template, its name, its window size
// and its summary (at most two lines). Texts from the template are plain text.
class TemplateCard : public TileButton {
    Q_OBJECT

public:
    TemplateCard(const DesignTemplate& designTemplate, const std::optional<QByteArray>& appIcon,
                 const std::optional<AppReference>& app, bool isCurrent, QWidget* parent = nullptr);

    // The project the thumbnail shows.
    static DMGProject previewProject(const DesignTemplate& designTemplate,
                                     const std::optional<QByteArray>& appIcon,
                                     const std::optional<AppReference>& app);
    // "660×420": each number's whole part, whatever it holds (never fails).
    static QString sizeText(const WindowSettings& window);

    DesignThumbnail* thumbnail() const { return m_thumbnail; }
    // Marks the card as the current template, or not, without drawing its preview again.
    void setCurrent(bool isCurrent);
    bool showsCheckMark() const;
    bool showsSummary() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DesignThumbnail* m_thumbnail;
    SymbolView* m_check;
    QWidget* m_summary;
};

} // namespace vantle
