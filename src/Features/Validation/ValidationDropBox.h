#pragma once

#include <QWidget>
#include <optional>

namespace vantle {

class DSButton;
class DSLabel;

// The box naming the DMG to validate: its file name and folder (or how to pick one) beside
// "Validate". Drawn in the accent colour while a drag is over the page; the page takes the drop.
class ValidationDropBox : public QWidget {
    Q_OBJECT

public:
    explicit ValidationDropBox(QWidget* parent = nullptr);

    void setFile(const std::optional<QString>& dmgPath);
    void setTargeted(bool targeted);
    bool isTargeted() const { return m_targeted; }
    DSButton* validateButton() const { return m_validate; }
    QString fileName() const;
    QString folder() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_targeted = false;
    DSLabel* m_name;
    DSLabel* m_folder;
    DSButton* m_validate;
};

} // namespace vantle
