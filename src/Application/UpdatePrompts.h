#pragma once

#include <QObject>

namespace vantle {

class AppUpdater;

// The windows of our update component: the outcome of a check the user started, the offer of a
// newer version (also when a check of the component's own found it), and where its verified
// package was kept. Nothing is installed in
// place: the package goes to the user, whose package manager owns the installation.
class UpdatePrompts : public QObject {
    Q_OBJECT

public:
    explicit UpdatePrompts(AppUpdater& updater, QObject* parent = nullptr);
};

} // namespace vantle
