// CRichEditUI: a single-line text box the user types into, hosted as a native EDIT
// child of the kit window. Its text stays readable after the native window is gone.
#pragma once

#include "platform/kit/label.h"

class CRichEditUI : public CLabelUI {
public:
    CRichEditUI();
    ~CRichEditUI() override;
    LPCWSTR GetClass() const override;
    bool BlocksCaption() const override { return true; }

    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;

    void SetPos(RECT rc) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // Called by the manager: create, place and show or hide the native box.
    void SyncNativeWindow();
    // The kit window is being destroyed: keep the text, forget the child.
    void ReleaseNativeWindow();
    HWND GetNativeWindow() const { return m_hEdit; }

private:
    HWND m_hEdit = nullptr;
    RECT m_rcInset = {0, 0, 0, 0};
    bool m_bBorderVisible = false;
    DWORD m_dwBorderColor = 0xFFBFBFBF;
    bool m_bAutoHScroll = true;
    bool m_bWantReturn = false;
    bool m_bMultiline = false;
};
