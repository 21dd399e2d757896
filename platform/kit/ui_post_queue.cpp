// Thread hand-over queue drained on the UI thread.
#include "platform/kit/ui_post_queue.h"

UINT CUIPostQueue::DrainMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"KitUIPostQueueDrain");
    return message;
}

void CUIPostQueue::Attach(HWND hWnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hWnd = hWnd;
    m_signalled = false;
}

void CUIPostQueue::Detach()
{
    std::deque<Item> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hWnd = nullptr;
        dropped.swap(m_items);
    }
    // The closures are destroyed outside the lock: they may own objects of the caller.
}

bool CUIPostQueue::Post(std::function<void()> fn, UINT_PTR tag)
{
    if (!fn)
        return false;
    std::function<void()> replaced;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hWnd == nullptr)
        return false;
    if (tag != 0 && !m_items.empty() && m_items.back().tag == tag) {
        replaced.swap(m_items.back().fn);
        m_items.back().fn = std::move(fn);
    } else {
        m_items.push_back(Item{tag, std::move(fn)});
    }
    if (!m_signalled) {
        if (!::PostMessageW(m_hWnd, DrainMessage(), 0, 0)) {
            m_items.pop_back();
            return false;
        }
        m_signalled = true;
    }
    return true;
}

void CUIPostQueue::Drain()
{
    std::deque<Item> items;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        items.swap(m_items);
        m_signalled = false;
    }
    for (Item& item : items) {
        try {
            item.fn();
        } catch (...) {
            // A report that fails to apply must not take the window procedure down.
        }
        // A closure may have destroyed the window: later ones are dropped then.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hWnd == nullptr)
            return;
    }
}
