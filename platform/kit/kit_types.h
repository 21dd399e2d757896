// Shared records and interfaces of the window kit: notifications, input events,
// the notification receiver, the pre-message filter and the custom-control factory.
#pragma once

#include <windows.h>

#include <string>

class CControlUI;
class CPaintManagerUI;

// Notification types the kit sends.
#define DUI_MSGTYPE_CLICK L"click"
#define DUI_MSGTYPE_SELECTCHANGED L"selectchanged"
#define DUI_MSGTYPE_TABSELECT L"tabselect"

// Where a window's skin comes from (WindowImplBase::SkinSourceKind).
enum SkinSource {
    kSkinSourceFolder = 1,       // loose files in the resource folder
    kSkinSourceZipResource = 4,  // a zip archive in the module's "ZIPRES" resources
};

// One notification of a control. Only the UI thread makes and reads these.
struct TNotifyUI {
    std::wstring sType;            // "click", "selectchanged", "tabselect"
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;             // tabselect: the new page
    LPARAM lParam = 0;             // tabselect: the old page
};

// Input that the kit routes to a single control.
enum UIEventType {
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEMOVE,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_CAPTURELOST,
};

struct TEventUI {
    UIEventType Type = UIEVENT_MOUSEMOVE;
    CControlUI* pSender = nullptr;
    POINT ptMouse = {0, 0};  // client coordinates
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Receiver of control notifications.
class INotifyUI {
public:
    virtual void OnControlEvent(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

// Sees window messages before the kit handles them; set bHandled to stop them.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// Consulted by the layout builder for element names it does not know.
class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(LPCWSTR pstrClass) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// Message-map dispatcher slot of the window base. The kit keeps no maps of its own,
// so NotifyPump reports every notification as not handled.
class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
    virtual bool NotifyPump(TNotifyUI& msg);
};
