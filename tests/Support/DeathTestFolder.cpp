/*
 * The first run creates the folder and exports its path; a run finding the variable set adopts
 * that path, owning nothing.
 */
#include "Support/DeathTestFolder.h"

namespace vantle::test {

namespace {
constexpr char kVariable[] = "VANTLE_TEST_DEATH_FOLDER";
}

DeathTestFolder::DeathTestFolder() : m_path(qEnvironmentVariable(kVariable)) {
    if (!m_path.isEmpty())
        return;
    m_own = std::make_unique<QTemporaryDir>();
    m_path = m_own->path();
    m_handedOn = std::make_unique<ScopedEnvironment>(kVariable, m_path);
}

} // namespace vantle::test
