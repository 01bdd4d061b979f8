/*
 * Presents a live export session to the build panels as a plain state value. Each session signal
 * is passed on as the one `changed` signal, which carries no data, so a listener calls state() to
 * read the fields afresh. Cancelling goes the other way, straight to the session.
 */
#include "Features/Exporting/ExportSessionAdapter.h"

#include "Features/Exporting/ExportSession.h"

namespace vantle {

namespace {

ExportSessionState::Phase phaseOf(ExportSession::Phase::Kind kind) {
    switch (kind) {
    case ExportSession::Phase::Kind::running:
        return ExportSessionState::Phase::running;
    case ExportSession::Phase::Kind::succeeded:
        return ExportSessionState::Phase::succeeded;
    case ExportSession::Phase::Kind::cancelled:
        return ExportSessionState::Phase::cancelled;
    case ExportSession::Phase::Kind::failed:
        return ExportSessionState::Phase::failed;
    }
    // Reached only by a value outside the enumeration, since the switch returns for each named
    // kind.
    return ExportSessionState::Phase::running;
}

} // namespace

ExportSessionAdapter::ExportSessionAdapter(std::shared_ptr<ExportSession> session, QObject* parent)
    : ExportSessionSource(parent), m_session(std::move(session)) {
    // The signals share one signature, so a single loop can connect them. One session event may
    // raise `changed` several times: a successful end can emit five signals, and so five changes.
    // The session writes its final fields before emitting them, so each of those reads sees the
    // same finished state.
    for (auto signal :
         {&ExportSession::phaseChanged, &ExportSession::stepChanged, &ExportSession::completedChanged,
          &ExportSession::skippedChanged, &ExportSession::progressChanged, &ExportSession::logChanged,
          &ExportSession::resultChanged, &ExportSession::finishedAtChanged,
          &ExportSession::leftBehindChanged})
        connect(m_session.get(), signal, this, &ExportSessionSource::changed);
}

ExportSessionState ExportSessionAdapter::stateOf(const ExportSession& session) {
    ExportSessionState state;
    state.purpose = session.purpose() == ExportSession::Purpose::finderPreview
                        ? ExportSessionState::Purpose::finderPreview
                        : ExportSessionState::Purpose::export_;
    state.fileName = session.fileName();
    state.startedAt = session.startedAt();
    state.plannedSteps = QList<BuildStep>(session.plannedSteps().begin(), session.plannedSteps().end());
    state.phase = phaseOf(session.phase().kind());
    state.failureMessage = session.phase().message();
    state.step = session.step();
    // A QSet has no order, unlike the session's sets; take the build order from plannedSteps.
    state.completed = QSet<BuildStep>(session.completed().begin(), session.completed().end());
    state.skipped = QSet<BuildStep>(session.skipped().begin(), session.skipped().end());
    state.progress = session.progress();
    state.log = session.log();
    state.result = session.result();
    state.finishedAt = session.finishedAt();
    state.keptWorkFolder = session.keptWorkFolder();
    state.leftBehind = session.leftBehind();
    return state;
}

ExportSessionState ExportSessionAdapter::state() const {
    return stateOf(*m_session);
}

// Only requests the stop: state() keeps reporting the running phase until the session records its
// end.
void ExportSessionAdapter::cancel() {
    m_session->cancel();
}

} // namespace vantle
