#pragma once

#include <QMainWindow>

namespace vantle {

// The window every scene shows: today only its frame, titled with the product name.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace vantle
