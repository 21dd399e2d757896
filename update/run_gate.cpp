// The engine's one-run-at-a-time gate.
#include "update/run_gate.h"

// Admits one run at a time through a flag guarded by m_mutex, so Leave may come from another
// thread than Enter; it wakes one waiter.
bool CRunGate::Enter()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    bool waited = m_bBusy;
    m_free.wait(lock, [this] { return !m_bBusy; });
    m_bBusy = true;
    return waited;
}

void CRunGate::Leave()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bBusy = false;
    }
    m_free.notify_one();
}

bool CRunGate::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bBusy;
}
