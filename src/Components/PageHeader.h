#pragma once

#include <QWidget>
#include <optional>

namespace vantle {

class DSLabel;

// The title row at the top of a page: the title, an optional subtitle below it, and the page's
// controls at the right end, level with the title. Texts are shown as passed, as plain text.
class PageHeader : public QWidget {
    Q_OBJECT

public:
    PageHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* trailing = nullptr,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    QWidget* trailing() const { return m_trailing; }

private:
    DSLabel* m_title;
    DSLabel* m_subtitle;
    QWidget* m_trailing;
};

} // namespace vantle
