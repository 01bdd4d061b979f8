#pragma once

#include <QDialog>

namespace vantle {

// The first-launch setup wizard's sheet. It cannot be dismissed: Escape and the close button do
// nothing (a plain dialog rejects on Escape), and only the wizard's own end closes it.
class SetupSheet : public QDialog {
    Q_OBJECT

public:
    // How the wizard was left.
    enum class Exit { quickCreate, newProject, close };

    explicit SetupSheet(QWidget* parent = nullptr);

    // Ends the wizard: closes the sheet and announces the exit once.
    void finish(Exit exit);

Q_SIGNALS:
    void wizardFinished(SetupSheet::Exit exit);

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_finishing = false;
};

} // namespace vantle
