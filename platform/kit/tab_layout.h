// CTabLayoutUI: a container that shows one child (page) at a time.
#pragma once

#include "platform/kit/container.h"

class CTabLayoutUI : public CContainerUI {
public:
    LPCWSTR GetClass() const override;

    // Shows page iIndex (from 0) and sends "tabselect" (wParam new, lParam old page).
    // An index outside the pages changes nothing and returns false.
    bool SelectItem(int iIndex);
    int GetCurSel() const { return m_iCurSel; }

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent) override;

private:
    // Shows the selected page and hides the others.
    void ShowOnlySelected();
    int m_iCurSel = 0;
};
