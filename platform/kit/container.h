// Containers: CContainerUI (children stacked on its inset rectangle) and the two flow
// layouts CVerticalLayoutUI and CHorizontalLayoutUI.
//
// Flow layout: children with a fixed size along the flow get it; the others share what
// is left equally. A child's padding (left, top, right, bottom) is room kept around it;
// across the flow a child takes its fixed size or the whole inner width/height. Floating
// children are placed at their `pos` relative to the container's top left corner.
// Hidden children take no room.
#pragma once

#include "platform/kit/control.h"

#include <vector>

class CContainerUI : public CControlUI {
public:
    ~CContainerUI() override;
    LPCWSTR GetClass() const override;

    // The container owns its children.
    bool Add(CControlUI* pControl);
    int GetCount() const { return static_cast<int>(m_items.size()); }

    const RECT& GetInset() const { return m_rcInset; }
    void SetInset(RECT rc) { m_rcInset = rc; }

    void SetPos(RECT rc) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent) override;
    CControlUI* FindControlByName(const std::wstring& name) override;
    CControlUI* FindControlAt(POINT pt) override;
    void ForEach(void (*fn)(CControlUI*, void*), void* ctx) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

protected:
    // Rectangle left for the children once the inset is taken off.
    RECT InnerRect(const RECT& rc) const;
    void PlaceFloat(CControlUI* pControl, const RECT& rcOuter);
    // Stacks the children along one axis: fixed sizes first, the rest shared out.
    void LayoutInLine(RECT rc, bool vertical);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset = {0, 0, 0, 0};
};

class CVerticalLayoutUI : public CContainerUI {
public:
    LPCWSTR GetClass() const override;
    void SetPos(RECT rc) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCWSTR GetClass() const override;
    void SetPos(RECT rc) override;
};
