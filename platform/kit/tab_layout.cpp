// Tab layout: one visible page, "tabselect" on a change of page.
#include "platform/kit/tab_layout.h"

#include "platform/kit/paint_manager.h"

LPCWSTR CTabLayoutUI::GetClass() const
{
    return L"TabLayout";
}

bool CTabLayoutUI::SelectItem(int iIndex)
{
    if (iIndex < 0 || iIndex >= GetCount())
        return false;
    int old = m_iCurSel;
    m_iCurSel = iIndex;
    ShowOnlySelected();
    NeedParentUpdate();
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(iIndex), static_cast<LPARAM>(old));
    return true;
}

void CTabLayoutUI::ShowOnlySelected()
{
    for (int i = 0; i < GetCount(); ++i)
        m_items[static_cast<size_t>(i)]->SetVisible(i == m_iCurSel);
}

void CTabLayoutUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent)
{
    CContainerUI::SetManager(pManager, pParent);
    // Pages added by the builder: only the selected one shows.
    ShowOnlySelected();
}
