// Hand-over of work from any thread to a window's UI thread.
//
// Workers post closures; the UI thread runs them in the order they were posted, when it
// handles a private registered message. A closure posted with a tag replaces the closure
// at the tail of the queue if that one carries the same tag, so a pile of progress reports
// collapses to the last one while its place relative to other posts is kept (a page change
// posted after progress still runs after it). Once the window is gone, posts are dropped.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class CUIPostQueue {
public:
    // The message number the queue drains on (RegisterWindowMessage, one per process).
    static UINT DrainMessage();

    void Attach(HWND hWnd);
    // The window is going away: pending and later posts are dropped.
    void Detach();
    // Any thread. tag 0 never coalesces. Returns false when the post was dropped.
    bool Post(std::function<void()> fn, UINT_PTR tag = 0);
    // UI thread, on DrainMessage: runs what is pending; exceptions stay inside.
    void Drain();

private:
    struct Item {
        UINT_PTR tag;
        std::function<void()> fn;
    };
    std::mutex m_mutex;
    HWND m_hWnd = nullptr;
    bool m_signalled = false;
    std::deque<Item> m_items;
};
