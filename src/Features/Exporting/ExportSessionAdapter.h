#pragma once

#include "Components/ExportSessionSource.h"

#include <memory>

namespace vantle {

class ExportSession;

// An export session as the build panels see it: its published fields as one state value, one
// `changed` for any of them, and its cancellation. It shares the session, so the panel can
// outlive the window's hold on it (a new session replacing it, say) without reading a dead one.
class ExportSessionAdapter : public ExportSessionSource {
    Q_OBJECT

public:
    explicit ExportSessionAdapter(std::shared_ptr<ExportSession> session, QObject* parent = nullptr);

    // The session's fields at this moment.
    static ExportSessionState stateOf(const ExportSession& session);

    ExportSessionState state() const override;
    void cancel() override;
    const std::shared_ptr<ExportSession>& session() const { return m_session; }

private:
    std::shared_ptr<ExportSession> m_session;
};

} // namespace vantle
