// One update run at a time in the single engine. A run takes the gate on its worker
// thread before it sets the engine's callbacks and hands it on to its apply thread,
// which gives it back once its file loop has returned. A run started while an earlier
// one still works waits on its own worker thread, so the UI thread never blocks.
#pragma once

#include <condition_variable>
#include <mutex>

class CRunGate {
public:
    // Blocks the calling thread until no run holds the gate, then takes it.
    // Returns true when it had to wait for an earlier run.
    bool Enter();
    // Any thread: the run that held the gate has finished with the engine.
    void Leave();
    bool IsBusy() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_bBusy = false;
};
