#pragma once

#include <QStringList>
#include <QWidget>

namespace vantle {

class DisclosureButton;
class LogView;

// "Log" behind a disclosure, closed at first, showing the lines in a log view 140 points high.
class LogDisclosure : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLogHeight = 140;

    explicit LogDisclosure(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    bool isOpen() const;
    void setOpen(bool open);
    DisclosureButton* button() const { return m_button; }
    LogView* logView() const { return m_log; }

private:
    DisclosureButton* m_button;
    LogView* m_log;
};

} // namespace vantle
