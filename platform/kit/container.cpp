// Child ownership, flow layouts, floating placement and clipped painting of containers.
#include "platform/kit/container.h"

#include "platform/kit/paint_manager.h"

using namespace kit_render;

// Keeps a tree of controls and passes layout, painting, hit tests and look-ups down through it.
// Add links a child to the manager and to this container and asks for a new layout. SetPos then
// gives each visible child its rectangle, either overlaid on the inner area or stacked by
// LayoutInLine, and painting and hit tests work from those rectangles. Floating children skip the
// flow and are placed from the container's outer corner.
CContainerUI::~CContainerUI()
{
    // Children must come from new and sit in one container once, or they would be deleted twice.
    for (CControlUI* c : m_items)
        delete c;
}

LPCWSTR CContainerUI::GetClass() const
{
    return L"Container";
}

bool CContainerUI::Add(CControlUI* pControl)
{
    if (pControl == nullptr)
        return false;
    m_items.push_back(pControl);
    // Goes through the virtual SetManager, so a subtree built before it was added gets the manager
    // at every level.
    pControl->SetManager(m_pManager, this);
    NeedParentUpdate();
    return true;
}

RECT CContainerUI::InnerRect(const RECT& rc) const
{
    RECT inner = {rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right,
                  rc.bottom - m_rcInset.bottom};
    // An inset wider than the rectangle leaves an empty one, not an inverted one: left 0, right 10
    // with insets of 8 gives 8 and 2, so right becomes 8.
    if (inner.right < inner.left)
        inner.right = inner.left;
    if (inner.bottom < inner.top)
        inner.bottom = inner.top;
    return inner;
}

void CContainerUI::PlaceFloat(CControlUI* pControl, const RECT& rcOuter)
{
    const RECT& p = pControl->GetFloatPos();
    pControl->SetPos(RECT{rcOuter.left + p.left, rcOuter.top + p.top, rcOuter.left + p.right,
                          rcOuter.top + p.bottom});
}

void CContainerUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    // Uses m_rcItem instead of rc because the base SetPos has already straightened an inverted
    // rectangle.
    RECT inner = InnerRect(m_rcItem);
    for (CControlUI* c : m_items) {
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            PlaceFloat(c, m_rcItem);
            continue;
        }
        const RECT& pad = c->GetPadding();
        RECT r = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
        SIZE sz = c->EstimateSize(SIZE{inner.right - inner.left, inner.bottom - inner.top});
        // A fixed size replaces the padded extent from the left edge; zero keeps the stretch
        // between the paddings.
        if (sz.cx > 0)
            r.right = r.left + sz.cx;
        if (sz.cy > 0)
            r.bottom = r.top + sz.cy;
        c->SetPos(r);
    }
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent)
{
    CControlUI::SetManager(pManager, pParent);
    for (CControlUI* c : m_items)
        c->SetManager(pManager, this);
}

CControlUI* CContainerUI::FindControlByName(const std::wstring& name)
{
    // Depth first with the container itself ahead of its children, so the first of several equal
    // names wins.
    if (m_sName == name)
        return this;
    for (CControlUI* c : m_items) {
        if (CControlUI* found = c->FindControlByName(name))
            return found;
    }
    return nullptr;
}

CControlUI* CContainerUI::FindControlAt(POINT pt)
{
    if (!m_bVisible)
        return nullptr;
    // Later children are drawn over earlier ones (the floating title bar), so they win.
    for (size_t i = m_items.size(); i-- > 0;) {
        CControlUI* c = m_items[i];
        // A floating child may reach outside this rectangle, so it is tested even when the point
        // is not inside.
        if (!c->IsFloat() && !::PtInRect(&m_rcItem, pt))
            continue;
        if (CControlUI* hit = c->FindControlAt(pt))
            return hit;
    }
    // Checked after the children: a container with the mouse turned off still lets its children be
    // hit.
    if (!m_bMouseEnabled || !::PtInRect(&m_rcItem, pt))
        return nullptr;
    return this;
}

void CContainerUI::ForEach(void (*fn)(CControlUI*, void*), void* ctx)
{
    fn(this, ctx);
    for (CControlUI* c : m_items)
        c->ForEach(fn, ctx);
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    if (name == L"inset")
        SetInset(ParseRect(value));
    else
        CControlUI::SetAttribute(name, value);
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    CControlUI::DoPaint(hDC, rcPaint);
    // The narrower clip must not outlast this container, or siblings painted later would be cut by
    // it. It also cuts off any part of a floating child outside the container.
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcTemp.left, rcTemp.top, rcTemp.right, rcTemp.bottom);
    for (CControlUI* c : m_items) {
        if (c->IsVisible())
            c->DoPaint(hDC, rcTemp);
    }
    ::RestoreDC(hDC, saved);
}

// Works in two passes: the first sums fixed sizes and paddings and counts flexible children, the
// second places everyone. With 300 along the flow, one child of 50 and two flexible ones without
// padding, 250 is left and each gets 125.
void CContainerUI::LayoutInLine(RECT rc, bool vertical)
{
    CControlUI::SetPos(rc);
    RECT inner = InnerRect(m_rcItem);
    SIZE avail = {inner.right - inner.left, inner.bottom - inner.top};
    // Main axis is the stacking direction, cross axis the other one.
    auto mainOf = [vertical](SIZE& sz) -> LONG& { return vertical ? sz.cy : sz.cx; };
    // Returns a reference, like mainOf, because the second pass writes the computed size through
    // it.
    auto crossOf = [vertical](SIZE& sz) -> LONG& { return vertical ? sz.cx : sz.cy; };
    auto padBefore = [vertical](const RECT& p) { return vertical ? p.top : p.left; };
    auto padAfter = [vertical](const RECT& p) { return vertical ? p.bottom : p.right; };
    auto crossBefore = [vertical](const RECT& p) { return vertical ? p.left : p.top; };
    auto crossAfter = [vertical](const RECT& p) { return vertical ? p.right : p.bottom; };

    int fixed = 0, adjustables = 0;
    for (CControlUI* c : m_items) {
        if (!c->IsVisible() || c->IsFloat())
            continue;
        SIZE sz = c->EstimateSize(avail);
        if (mainOf(sz) == 0)
            ++adjustables;
        else
            fixed += mainOf(sz);
        // Padding is counted for flexible children too, so only the room between paddings is
        // shared.
        fixed += padBefore(c->GetPadding()) + padAfter(c->GetPadding());
    }
    int left = mainOf(avail) - fixed;
    // When fixed sizes overflow, flexible children get zero and the fixed ones run past the inner
    // edge.
    if (left < 0)
        left = 0;

    int pos = vertical ? inner.top : inner.left;
    const int crossStart = vertical ? inner.left : inner.top;
    for (CControlUI* c : m_items) {
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            PlaceFloat(c, m_rcItem);
            continue;
        }
        const RECT& pad = c->GetPadding();
        // Has to give the same main size as in the first pass, since adjustables is the divisor
        // below and was counted there.
        SIZE sz = c->EstimateSize(avail);
        if (mainOf(sz) == 0) {
            // The last flexible child takes what division left over.
            mainOf(sz) = left / adjustables;
            left -= mainOf(sz);
            --adjustables;
        }
        if (crossOf(sz) == 0)
            crossOf(sz) = crossOf(avail) - crossBefore(pad) - crossAfter(pad);
        // Paddings wider than the container would make the stretched size negative.
        if (crossOf(sz) < 0)
            crossOf(sz) = 0;
        pos += padBefore(pad);
        const int cross = crossStart + crossBefore(pad);
        if (vertical)
            c->SetPos(RECT{cross, pos, cross + sz.cx, pos + sz.cy});
        else
            c->SetPos(RECT{pos, cross, pos + sz.cx, cross + sz.cy});
        pos += mainOf(sz) + padAfter(pad);
    }
}

LPCWSTR CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayout";
}

void CVerticalLayoutUI::SetPos(RECT rc)
{
    LayoutInLine(rc, true);
}

LPCWSTR CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayout";
}

void CHorizontalLayoutUI::SetPos(RECT rc)
{
    LayoutInLine(rc, false);
}
