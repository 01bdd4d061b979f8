#pragma once

#include "Components/ExportSessionState.h"

#include <QObject>

namespace vantle {

// The export session as the build panels see it: its state now, a signal whenever any published
// field changed, and the way to cancel it. The export session of the Export page and Quick Create
// is shown through an adapter of this; tests drive the panels with a scripted one.
class ExportSessionSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ExportSessionState state() const = 0;
    // Cancels the build; the phase becomes `cancelled` once the build has stopped.
    virtual void cancel() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace vantle
