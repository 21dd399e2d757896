// CButtonUI: a label with normal, hot, pushed and disabled images that sends "click"
// when the left button is pressed and released over it.
#pragma once

#include "platform/kit/label.h"

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCWSTR GetClass() const override;
    bool BlocksCaption() const override { return true; }

    // What a completed click does: "click" (options then toggle).
    virtual void Activate();

    bool IsHot() const { return m_bHot; }
    bool IsPushed() const { return m_bPushed; }

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoEvent(TEventUI& event) override;

protected:
    void PaintStatusImage(HDC hDC) override;

    bool m_bHot = false;
    bool m_bPushed = false;
    ImageSpec m_normalImage;
    ImageSpec m_hotImage;
    ImageSpec m_pushedImage;
    ImageSpec m_disabledImage;
};
