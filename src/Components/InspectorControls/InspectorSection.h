#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;
class QVBoxLayout;

namespace vantle {

namespace platform {
class UserDefaults;
}
class DisclosureButton;
class DSContainer;

// A titled, collapsible inspector card. Whether it is collapsed lives in the user default
// "inspector.collapsed." + the title as displayed, so every section of that title, on every page
// and in every window, opens and closes together and stays so across launches. First seen
// expanded. The rows go into `contentLayout()`, 2 points apart, on a raised group. A section on
// screen opens and closes with a short ease-out, at once when the desktop asks to reduce motion.
class InspectorSection : public QWidget {
    Q_OBJECT

public:
    InspectorSection(const QString& title, platform::UserDefaults& defaults, QWidget* trailing = nullptr,
                     QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const;
    void addRow(QWidget* row);

    bool isCollapsed() const { return m_collapsed; }
    // What pressing the header does: writes the negation of the stored state.
    void toggle();
    DisclosureButton* header() const { return m_header; }
    QString defaultsKey() const;

private:
    // Takes the stored state; a change the user made on screen opens or closes with the
    // section's motion.
    void readState(bool animated);
    void settle();

    QString m_title;
    platform::UserDefaults& m_defaults;
    DisclosureButton* m_header;
    DSContainer* m_group;
    bool m_collapsed = false;
    QPointer<QVariantAnimation> m_motion;
};

} // namespace vantle
