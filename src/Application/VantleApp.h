#pragma once

#include <memory>

class QWidget;

namespace vantle {

class MainWindow;

// The application: its process-wide objects and its windows. The start window ("home") is
// created and shown at launch; no empty project window opens.
class VantleApp {
public:
    static constexpr int kStartWindowWidth = 1180;
    static constexpr int kStartWindowHeight = 760;

    VantleApp();
    ~VantleApp();

    MainWindow& startWindow();
    void showStartWindow();

private:
    std::unique_ptr<MainWindow> m_startWindow;
};

} // namespace vantle
