// CControlUI: the base of every kit control: name, text, geometry, visibility,
// background, attributes from the layout, painting and input routing.
#pragma once

#include "platform/kit/kit_types.h"
#include "platform/kit/render.h"

#include <windows.h>

#include <string>

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Element name in the layout ("Control", "Button", ...).
    virtual LPCWSTR GetClass() const;

    const std::wstring& GetName() const { return m_sName; }
    void SetName(const std::wstring& name) { m_sName = name; }
    virtual std::wstring GetText() const;
    virtual void SetText(const std::wstring& text);

    bool IsVisible() const { return m_bVisible; }
    virtual void SetVisible(bool bVisible = true);
    // Visible and every ancestor too (a tab page not selected hides its controls).
    bool IsVisibleInTree() const;
    bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnabled = true);
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool bEnabled = true) { m_bMouseEnabled = bEnabled; }

    // Geometry. GetPos is the rectangle of the last layout, in client coordinates.
    const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedWidth(int cx);
    void SetFixedHeight(int cy);
    const RECT& GetPadding() const { return m_rcPadding; }
    void SetPadding(RECT rc);
    // A floating control is placed at its `pos` inside its parent and takes no room
    // in the parent's flow.
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool bFloat = true);
    // `pos`: left, top, right, bottom relative to the parent's top left corner.
    const RECT& GetFloatPos() const { return m_rcFloatPos; }
    void SetFloatPos(RECT rc);
    // Size the control asks of its parent's layout; 0 means "share what is left".
    virtual SIZE EstimateSize(SIZE szAvailable);

    DWORD GetBkColor() const { return m_dwBkColor; }
    void SetBkColor(DWORD argb);
    void SetBkImage(const std::wstring& desc);

    // Tree.
    CPaintManagerUI* GetManager() const { return m_pManager; }
    CControlUI* GetParent() const { return m_pParent; }
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent);
    // Depth-first look-up by exact name, this control included.
    virtual CControlUI* FindControlByName(const std::wstring& name);
    // Deepest visible, mouse-enabled control under pt (client coordinates), or null.
    virtual CControlUI* FindControlAt(POINT pt);
    // Calls fn for this control and every descendant.
    virtual void ForEach(void (*fn)(CControlUI*, void*), void* ctx);

    // Layout attribute from the skin; unknown names are ignored.
    virtual void SetAttribute(const std::wstring& name, const std::wstring& value);

    // Painting into the window's back buffer; rcPaint is the dirty rectangle.
    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    // Input routed by the manager.
    virtual void DoEvent(TEventUI& event);
    // Whether a press here stops the caption drag (buttons, options, text, edits).
    virtual bool BlocksCaption() const { return false; }

    void Invalidate();
    // The layout of the parent must be recomputed (size, visibility changed).
    void NeedParentUpdate();

protected:
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    // Draws an image attribute in this control's rectangle; missing files draw nothing.
    bool DrawImage(HDC hDC, const ImageSpec& image);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    RECT m_rcItem = {0, 0, 0, 0};
    RECT m_rcPadding = {0, 0, 0, 0};
    RECT m_rcFloatPos = {0, 0, 0, 0};
    SIZE m_cxyFixed = {0, 0};
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bFloat = false;
    DWORD m_dwBkColor = 0;
    ImageSpec m_bkImage;
};
