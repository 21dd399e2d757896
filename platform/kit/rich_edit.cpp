// The text box: a native EDIT child placed inside the control's inset.
#include "platform/kit/rich_edit.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

// Hosts a native EDIT child that is created on demand: SyncNativeWindow makes it once a manager
// and its paint window are there, and later calls only place, show and enable it. Before that,
// m_sText holds the text and DoPaint draws it. While the child exists its own text is the current
// one, and ReleaseNativeWindow copies it back to m_sText. The scroll, return and multiline flags
// are read only when the child is created.
CRichEditUI::CRichEditUI()
{
    m_uTextStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
}

CRichEditUI::~CRichEditUI()
{
    // The manager was handed this pointer by AddNativeHost, so it must drop it before the object
    // is gone.
    if (m_pManager != nullptr)
        m_pManager->RemoveNativeHost(this);
    // A child window dies with its parent, so the handle may already be stale here.
    if (m_hEdit != nullptr && ::IsWindow(m_hEdit))
        ::DestroyWindow(m_hEdit);
}

LPCWSTR CRichEditUI::GetClass() const
{
    return L"RichEdit";
}

std::wstring CRichEditUI::GetText() const
{
    if (m_hEdit == nullptr)
        return m_sText;
    int len = ::GetWindowTextLengthW(m_hEdit);
    // One extra character for the terminator: "abc" gives len 3, a buffer of 4, and is cut back to
    // the 3 characters copied.
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    int got = ::GetWindowTextW(m_hEdit, &text[0], len + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void CRichEditUI::SetText(const std::wstring& text)
{
    // Kept even without a child, because it becomes the initial window text on creation.
    m_sText = text;
    if (m_hEdit != nullptr)
        ::SetWindowTextW(m_hEdit, text.c_str());
    Invalidate();
}

void CRichEditUI::SetPos(RECT rc)
{
    CLabelUI::SetPos(rc);
    SyncNativeWindow();
}

void CRichEditUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"inset")
        m_rcInset = ParseRect(value);
    else if (name == L"bordervisible")
        m_bBorderVisible = ParseBool(value);
    else if (name == L"bordercolor")
        m_dwBorderColor = ParseColor(value);
    else if (name == L"autohscroll")
        m_bAutoHScroll = ParseBool(value);
    else if (name == L"wantreturn")
        m_bWantReturn = ParseBool(value);
    else if (name == L"multiline")
        m_bMultiline = ParseBool(value);
    else if (name == L"wantctrlreturn")
        ;  // a single-line box takes no line breaks either way
    else
        CLabelUI::SetAttribute(name, value);
}

void CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    // An existing child draws its own text.
    if (m_hEdit == nullptr)
        PaintText(hDC);
    if (m_bBorderVisible)
        DrawBorder(hDC, m_rcItem, m_dwBorderColor);
}

void CRichEditUI::SyncNativeWindow()
{
    if (m_pManager == nullptr)
        return;
    HWND parent = m_pManager->GetPaintWindow();
    if (parent == nullptr)
        return;
    if (m_hEdit == nullptr) {
        // No WS_VISIBLE: the child starts hidden with zero size until SetWindowPos below places
        // it.
        DWORD style = WS_CHILD | ES_LEFT;
        if (m_bAutoHScroll)
            style |= ES_AUTOHSCROLL;
        if (m_bMultiline) {
            style |= ES_MULTILINE | ES_AUTOVSCROLL;
            if (m_bWantReturn)
                style |= ES_WANTRETURN;
        }
        m_hEdit = ::CreateWindowExW(0, L"EDIT", m_sText.c_str(), style, 0, 0, 0, 0, parent, nullptr,
                                    CPaintManagerUI::GetInstance(), nullptr);
        if (m_hEdit == nullptr)
            return;
        m_pManager->AddNativeHost(this);
        ::SendMessageW(m_hEdit, WM_SETFONT, reinterpret_cast<WPARAM>(m_pManager->GetFont(m_iFont)), FALSE);
    }
    // An item of 10,10,210,40 with an inset of 4,6,4,6 gives 14,16,206,34, a box of 192 by 18.
    RECT rc = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
               m_rcItem.bottom - m_rcInset.bottom};
    // An inset that uses up the whole item leaves no area, and the child is hidden.
    bool show = IsVisibleInTree() && rc.right > rc.left && rc.bottom > rc.top;
    ::SetWindowPos(m_hEdit, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    ::EnableWindow(m_hEdit, m_bEnabled ? TRUE : FALSE);
}

void CRichEditUI::ReleaseNativeWindow()
{
    if (m_hEdit == nullptr)
        return;
    // The text must be fetched before the handle is cleared, since GetText falls back to m_sText
    // once it is null.
    m_sText = GetText();
    m_hEdit = nullptr;
}
