#pragma once

#include "Components/ExportSessionSource.h"

#include <memory>

namespace vantle {

class ExportSession;

// The window's export session as the build panels read it. It shares the session, so a panel
// keeps showing a run even while the window replaces its session with another.
class SessionPanelSource : public ExportSessionSource {
    Q_OBJECT

public:
    explicit SessionPanelSource(std::shared_ptr<ExportSession> session, QObject* parent = nullptr);

    ExportSessionState state() const override;
    void cancel() override;

private:
    std::shared_ptr<ExportSession> m_session;
};

} // namespace vantle
