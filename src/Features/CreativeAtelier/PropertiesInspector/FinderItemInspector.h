#pragma once

#include "Features/CreativeAtelier/PropertiesInspector/InspectorContext.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLineEdit;

namespace vantle {

class DSLabel;
class InspectorSection;
class InspectorRow;
class InspectorSlider;
class NumberField;
struct DMGProject;

// The inspector of one Finder item, the app icon (`isApp`) or the link to /Applications: its
// centre with buttons that centre it and place its partner, the window's shared icon size, its
// label, and for the app icon the chosen app's facts. Each change is one named step through the
// editor; the fields follow the project in place.
class FinderItemInspector : public QWidget {
    Q_OBJECT

public:
    FinderItemInspector(const InspectorContext& context, bool isApp, QWidget* parent = nullptr);

    bool isApp() const { return m_isApp; }
    NumberField* xField() const { return m_x; }
    NumberField* yField() const { return m_y; }
    QAbstractButton* centerButton() const { return m_center; }
    QAbstractButton* alignRowsButton() const { return m_alignRows; }
    QAbstractButton* mirrorButton() const { return m_mirror; }
    InspectorSlider* iconSizeSlider() const { return m_iconSize; }
    QLineEdit* labelField() const { return m_label; }
    // Shown only for the app icon with an app chosen.
    InspectorSection* appSection() const { return m_appSection; }
    QString appName() const;
    QString appVersion() const;
    QString appBundleID() const;
    // None while the app's size is unknown.
    std::optional<QString> appSize() const;

private:
    void refresh();
    void change(const QString& name, const std::function<void(DMGProject&)>& mutation);

    // The pane's, which outlives its inspectors: a chooser set later reaches them too.
    const InspectorContext& m_context;
    bool m_isApp;
    NumberField* m_x;
    NumberField* m_y;
    QAbstractButton* m_center;
    QAbstractButton* m_alignRows;
    QAbstractButton* m_mirror;
    InspectorSlider* m_iconSize;
    QLineEdit* m_label;
    InspectorSection* m_appSection;
    DSLabel* m_appName;
    DSLabel* m_appVersion;
    DSLabel* m_appBundleID;
    DSLabel* m_appSize;
    InspectorRow* m_appSizeRow;
};

} // namespace vantle
