#include "Features/Shell/MainWindow.h"

#include "Platform/Localization.h"

#include <QLabel>

namespace vantle {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(localized("Vantle"));
    auto* welcome = new QLabel(localized("Vantle"), this);
    welcome->setAlignment(Qt::AlignCenter);
    QFont font = welcome->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    welcome->setFont(font);
    setCentralWidget(welcome);
}

} // namespace vantle
