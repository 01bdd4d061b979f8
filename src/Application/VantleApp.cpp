#include "Application/VantleApp.h"

#include "Features/Shell/MainWindow.h"

namespace vantle {

VantleApp::VantleApp() : m_startWindow(std::make_unique<MainWindow>()) {
    m_startWindow->setObjectName(QStringLiteral("home"));
    m_startWindow->resize(kStartWindowWidth, kStartWindowHeight);
}

VantleApp::~VantleApp() = default;

MainWindow& VantleApp::startWindow() {
    return *m_startWindow;
}

void VantleApp::showStartWindow() {
    m_startWindow->show();
}

} // namespace vantle
