// A kit window for the tests: records notifications, clicks and close codes, and
// helpers that drive it through real posted messages.
#pragma once

#include "platform/kit/kit.h"

#include <string>
#include <utility>
#include <vector>

namespace kit_testing {

const UINT kTestSkinId = 200;

class TestWnd : public WindowImplBase {
public:
    TestWnd(std::wstring layout, int sourceKind = kSkinSourceZipResource, UINT resource = kTestSkinId)
        : m_layout(std::move(layout)), m_sourceKind(sourceKind), m_resource(resource)
    {
    }
    LPCWSTR WindowClassName() const override { return L"kit_test_Wnd"; }
    ~TestWnd() override = default;
    void OnWindowCreated() override { ++createdCalls; }
    std::wstring SkinFolderName() override { return L"kit"; }
    std::wstring SkinLayoutFile() override { return m_layout; }
    int SkinSourceKind() override { return m_sourceKind; }
    UINT SkinResourceNumber() override { return m_resource; }
    LRESULT OnOtherMessage(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override
    {
        if (uMsg == WM_CLOSE)
            closeCodes.push_back(static_cast<int>(wParam));
        bHandled = false;
        return 0;
    }
    // The programs' dispatch: exact "click" goes to the click handler by name.
    void OnControlEvent(TNotifyUI& msg) override
    {
        notes.emplace_back(msg.sType, msg.pSender != nullptr ? msg.pSender->GetName() : L"<null>");
        if (msg.sType == L"click")
            clicks.push_back(msg.pSender->GetName());
    }

    CPaintManagerUI& pm() { return m_pm; }

    int createdCalls = 0;
    std::vector<int> closeCodes;
    std::vector<std::pair<std::wstring, std::wstring>> notes;  // type, sender name
    std::vector<std::wstring> clicks;

private:
    std::wstring m_layout;
    int m_sourceKind;
    UINT m_resource;
};

// Creates the window the way the programs do (style 0x96C80000), centred and shown.
TestWnd* OpenWindow(const std::wstring& layout, int sourceKind = kSkinSourceZipResource,
                    UINT resource = kTestSkinId);
// Destroys the native window and frees the object.
void CloseAndFree(TestWnd* wnd);
// Dispatches what is queued for this thread, for about `ms` milliseconds.
void Pump(DWORD ms = 60);
POINT Centre(const RECT& rc);
// Real mouse messages at a client point: move, press, release.
void ClickAt(HWND hwnd, POINT pt);
void ClickControl(TestWnd* wnd, const std::wstring& name);
// Runs the kit's message loop; false when it did not return within timeoutMs.
bool RunLoopWithin(DWORD timeoutMs);

}  // namespace kit_testing
