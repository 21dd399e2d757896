// COptionUI: a button with a selected state; a click sends "click", toggles the state
// and then sends "selectchanged". CCheckBoxUI adds the check-box spellings.
#pragma once

#include "platform/kit/button.h"

class COptionUI : public CButtonUI {
public:
    LPCWSTR GetClass() const override;

    bool IsSelected() const { return m_bSelected; }
    // Sends "selectchanged" when the state changes (bTriggerEvent false: silently).
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    void Activate() override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    void PaintStatusImage(HDC hDC) override;

    bool m_bSelected = false;
    ImageSpec m_selectedImage;
    ImageSpec m_selectedHotImage;
};

class CCheckBoxUI : public COptionUI {
public:
    LPCWSTR GetClass() const override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool bCheck, bool bTriggerEvent = true) { Selected(bCheck, bTriggerEvent); }
};
