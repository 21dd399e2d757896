// The single update engine and its callbacks.
#include "update/update_engine.h"

CUpdateEngine::CUpdateEngine() : m_nTotalBytes(0), m_nDoneBytes(0), m_nStartTime(0) {}

CUpdateEngine* CUpdateEngine::Instance()
{
    // Built once, thread-safely, and deliberately never deleted: run threads may still be
    // using it while the process ends.
    static CUpdateEngine* const s_pEngine = new CUpdateEngine();
    return s_pEngine;
}

void CUpdateEngine::SetCallbacks(const ProgressCallback& onProgress, const DoneCallback& onDone)
{
    m_onProgress = onProgress;
    m_onDone = onDone;
}
