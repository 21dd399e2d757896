// Control manager: skin source, fonts and images, layout, painting, mouse routing,
// notifications, the message loop and the hand-over queue of one kit window.
#include "platform/kit/paint_manager.h"

#include "platform/kit/control.h"
#include "platform/kit/image_store.h"
#include "platform/kit/rich_edit.h"
#include "platform/kit/zip_archive.h"
#include "platform/unique_handle.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace {

// Runs the kit windows of the process: one manager per window, over a skin source and a window
// list that all managers share. Init registers a window and OnWindowDestroyed removes it;
// MessageLoop runs while registered windows remain. Window messages enter through MessageHandler,
// which lays out, paints or sends mouse events to controls. Controls answer through SendNotify,
// and PostToUI queues functions that run when the window handles the drain message.
HINSTANCE g_hInstance = nullptr;
// Either empty or ending in a separator, because ReadSkinFile appends the file name directly.
std::wstring g_resourcePath;
// Folder inside the archive, tried second. ReadSkinFile adds the slash itself.
std::wstring g_zipFolder;
// The skin archive and its bytes live until the process ends.
CZipArchive* g_zip = nullptr;
// Counts managers between Init and the destruction of their window; MessageLoop ends when it
// reaches zero.
int g_liveWindows = 0;
std::vector<CPaintManagerUI*> g_managers;

// Files of 0x10000000 bytes (256 MiB) or more are refused, which also keeps the size within a
// DWORD. An empty file succeeds without a read, and a read that returns fewer bytes than expected
// fails.
bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart >= 0x10000000)
        return false;
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    return bytes.empty() || (::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                             got == bytes.size());
}

// Callback for ForEach after a layout pass; controls other than rich edits are left alone.
void SyncHost(CControlUI* control, void*)
{
    if (auto* edit = dynamic_cast<CRichEditUI*>(control))
        edit->SyncNativeWindow();
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() : m_postQueue(std::make_shared<CUIPostQueue>()) {}

CPaintManagerUI::~CPaintManagerUI()
{
    // Detached first, so the queue no longer refers to this window while the control tree is being
    // deleted.
    m_postQueue->Detach();
    g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
    // Still set only if OnWindowDestroyed has not run since Init, so a window is not subtracted
    // twice.
    if (m_bCounted)
        --g_liveWindows;
    delete m_pRoot;
    for (auto& f : m_fonts)
        ::DeleteObject(f.second);
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst)
{
    g_hInstance = hInst;
}

// Falls back to the module of the executable when no instance was set.
HINSTANCE CPaintManagerUI::GetInstance()
{
    return g_hInstance != nullptr ? g_hInstance : ::GetModuleHandleW(nullptr);
}

void CPaintManagerUI::SetResourcePath(const std::wstring& path)
{
    g_resourcePath = path;
    if (!g_resourcePath.empty() && g_resourcePath.back() != L'\\' && g_resourcePath.back() != L'/')
        g_resourcePath += L'\\';
}

const std::wstring& CPaintManagerUI::GetResourcePath()
{
    return g_resourcePath;
}

// The bytes are copied, so the caller's memory need not outlive the call.
bool CPaintManagerUI::SetResourceZip(const void* data, size_t size)
{
    auto* buffer = new std::vector<unsigned char>(static_cast<const unsigned char*>(data),
                                                  static_cast<const unsigned char*>(data) + size);
    auto* zip = new CZipArchive;
    bool ok = zip->Open(buffer->data(), buffer->size());
    // Even an unreadable archive is the skin source from now on: its files are missing.
    g_zip = zip;
    return ok;
}

bool CPaintManagerUI::LoadResourceZip(UINT id)
{
    HINSTANCE inst = GetInstance();
    HRSRC res = ::FindResourceW(inst, MAKEINTRESOURCEW(id), L"ZIPRES");
    if (res == nullptr)
        return false;
    HGLOBAL loaded = ::LoadResource(inst, res);
    DWORD size = ::SizeofResource(inst, res);
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0)
        return false;
    // The result is not passed on: true from LoadResourceZip means that a non-empty resource was
    // found, not that the archive could be opened.
    SetResourceZip(data, size);
    return true;
}

void CPaintManagerUI::UseResourceFolder()
{
    g_zip = nullptr;
}

void CPaintManagerUI::SetResourceZipFolder(const std::wstring& folder)
{
    g_zipFolder = folder;
}

// Once an archive is set, loose files are no longer consulted. With the zip folder "skin", the
// name "main.xml" is tried as "main.xml" and then as "skin/main.xml".
bool CPaintManagerUI::ReadSkinFile(const std::wstring& name, std::string& bytes)
{
    bytes.clear();
    if (name.empty())
        return false;
    if (g_zip != nullptr) {
        std::string utf8 = kit_render::ToUtf8(name);
        if (g_zip->Read(utf8, bytes))
            return true;
        return !g_zipFolder.empty() && g_zip->Read(kit_render::ToUtf8(g_zipFolder) + "/" + utf8, bytes);
    }
    return ReadWholeFile(g_resourcePath + name, bytes);
}

// The count is checked again after each message, so the loop ends right after the one that
// destroys the last window. Without a live window it returns at once instead of waiting for a
// message.
void CPaintManagerUI::MessageLoop()
{
    if (g_liveWindows == 0)
        return;
    MSG msg;
    while (g_liveWindows > 0) {
        // GetMessage gives 0 for WM_QUIT and -1 for an error.
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        // This is the class's own method, not the system call. A key that a filter handled is
        // neither translated nor dispatched.
        if (!TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// Offers keys aimed at child windows, such as a native edit, to the filters of the kit window that
// contains them. Other messages and keys without a window pass through.
bool CPaintManagerUI::TranslateMessage(const MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || pMsg->hwnd == nullptr)
        return false;
    HWND root = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    if (root == pMsg->hwnd)
        return false;  // the window's own keys reach its filters in the window procedure
    // Goes through a copy, because a filter may create or destroy windows and so change the list.
    for (CPaintManagerUI* pm : std::vector<CPaintManagerUI*>(g_managers)) {
        if (pm->m_hWnd == root) {
            LRESULT lRes = 0;
            return pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
        }
    }
    return false;
}

// May be called again for the same manager: it is neither listed nor counted twice.
void CPaintManagerUI::Init(HWND hWnd)
{
    m_hWnd = hWnd;
    m_postQueue->Attach(hWnd);
    if (std::find(g_managers.begin(), g_managers.end(), this) == g_managers.end())
        g_managers.push_back(this);
    if (!m_bCounted) {
        m_bCounted = true;
        ++g_liveWindows;
    }
}

// The manager takes over the tree and deletes it in its destructor. A null root is refused and the
// present tree stays.
bool CPaintManagerUI::AttachDialog(CControlUI* pRoot)
{
    if (pRoot == nullptr)
        return false;
    // Both pointers may refer to controls of the previous tree.
    m_pHot = m_pCaptured = nullptr;
    m_pRoot = pRoot;
    m_pRoot->SetManager(this, nullptr);
    // Without a window the layout stays pending until one exists and a resize, paint or mouse
    // message arrives.
    NeedUpdate();
    return true;
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const
{
    return m_pRoot != nullptr ? m_pRoot->FindControlByName(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const
{
    return m_pRoot != nullptr ? m_pRoot->FindControlAt(pt) : nullptr;
}

// Duplicates are refused, so a receiver hears each notification once.
bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier)
{
    if (pNotifier == nullptr || std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier) != m_notifiers.end())
        return false;
    m_notifiers.push_back(pNotifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier)
{
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier);
    if (it == m_notifiers.end())
        return false;
    m_notifiers.erase(it);
    return true;
}

// Filters are asked in the order they were added, and the first one to handle a message ends the
// round.
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter)
{
    if (pFilter == nullptr || std::find(m_preFilters.begin(), m_preFilters.end(), pFilter) != m_preFilters.end())
        return false;
    m_preFilters.push_back(pFilter);
    return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter)
{
    auto it = std::find(m_preFilters.begin(), m_preFilters.end(), pFilter);
    if (it == m_preFilters.end())
        return false;
    m_preFilters.erase(it);
    return true;
}

// Receivers are called directly, before this returns. The round goes through a copy of the list,
// so one removed midway is still called in it. Without a window the mouse position stays at 0,0.
void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam, LPARAM lParam)
{
    TNotifyUI msg;
    msg.sType = pstrMessage;
    msg.pSender = pControl;
    msg.dwTimestamp = ::GetTickCount();
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (m_hWnd != nullptr) {
        ::GetCursorPos(&msg.ptMouse);
        ::ScreenToClient(m_hWnd, &msg.ptMouse);
    }
    // A receiver may register or unregister while it is being told.
    for (INotifyUI* n : std::vector<INotifyUI*>(m_notifiers))
        n->OnControlEvent(msg);
}

void CPaintManagerUI::SetInitSize(int cx, int cy)
{
    // Stored even without a window or with a zero size; only a positive size resizes an existing
    // window.
    m_szInitWindowSize = SIZE{cx, cy};
    if (m_hWnd != nullptr && cx > 0 && cy > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPaintManagerUI::AddFont(int id, const std::wstring& name, int size, bool bold, bool underline,
                              bool italic, bool isDefault)
{
    // A negative height asks for the character height without internal leading, rather than the
    // cell height.
    HFONT font = ::CreateFontW(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, name.c_str());
    // On failure an earlier font with this number is kept.
    if (font == nullptr)
        return;
    auto it = m_fonts.find(id);
    // The replaced font was owned by the map and would otherwise leak.
    if (it != m_fonts.end())
        ::DeleteObject(it->second);
    m_fonts[id] = font;
    if (isDefault)
        m_defaultFontId = id;
}

// An unknown number gives the default font, and if that isn't defined either, the system's GUI
// font. The manager keeps ownership of the handle, so callers must not delete it.
HFONT CPaintManagerUI::GetFont(int id) const
{
    auto it = m_fonts.find(id);
    if (it != m_fonts.end())
        return it->second;
    return GetDefaultFont();
}

HFONT CPaintManagerUI::GetDefaultFont() const
{
    auto it = m_fonts.find(m_defaultFontId);
    if (it != m_fonts.end())
        return it->second;
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// The cache owns the image, and the caller gets a plain pointer. Null means that the file is
// missing or couldn't be decoded.
const KitImage* CPaintManagerUI::GetImage(const std::wstring& file)
{
    auto it = m_images.find(file);
    if (it != m_images.end())
        return it->second.get();
    std::string bytes;
    std::unique_ptr<KitImage> image;
    if (ReadSkinFile(file, bytes))
        image = DecodePngImage(bytes);
    // A missing file is remembered as missing, so it is not searched on every paint.
    const KitImage* result = image.get();
    m_images[file] = std::move(image);
    return result;
}

void CPaintManagerUI::NeedUpdate()
{
    // Set before the call below: if a layout is already running, that call returns at once and the
    // running loop picks up the flag.
    m_bNeedUpdate = true;
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateLayoutIfNeeded();
}

// Does nothing without a root or window and leaves the request pending. m_bInLayout stops controls
// from starting a nested layout while they are being moved.
void CPaintManagerUI::UpdateLayoutIfNeeded()
{
    if (!m_bNeedUpdate || m_bInLayout || m_pRoot == nullptr || m_hWnd == nullptr)
        return;
    m_bInLayout = true;
    // Moving the controls may ask for another pass; run until the tree is settled.
    for (int pass = 0; pass < 4 && m_bNeedUpdate; ++pass) {
        m_bNeedUpdate = false;
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        m_pRoot->SetPos(client);
        // Runs after SetPos, so that native edit windows follow the rectangles just computed.
        m_pRoot->ForEach(&SyncHost, nullptr);
    }
    // Drops a request still open after four passes, so a tree that keeps asking can't hold up the
    // program.
    m_bNeedUpdate = false;
    m_bInLayout = false;
}

void CPaintManagerUI::Invalidate(const RECT& rc)
{
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, &rc, FALSE);
}

// Tells the system which part of the window a client point belongs to, so that it does the
// resizing and dragging itself.
LRESULT CPaintManagerUI::HitTest(POINT pt) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A maximized window has no resize borders.
    if (!::IsZoomed(m_hWnd)) {
        const RECT& sb = m_rcSizeBox;
        // The size box holds border widths. With a client width of 800 and a right border of 6, x
        // from 794 to 799 counts as the right edge.
        bool left = pt.x < client.left + sb.left, right = pt.x >= client.right - sb.right;
        bool top = pt.y < client.top + sb.top, bottom = pt.y >= client.bottom - sb.bottom;
        // Corners come before edges, because a corner point meets both edge tests.
        if (top && left)
            return HTTOPLEFT;
        if (top && right)
            return HTTOPRIGHT;
        if (bottom && left)
            return HTBOTTOMLEFT;
        if (bottom && right)
            return HTBOTTOMRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    // Left, top and right are distances from the window's edges, but bottom is measured from the
    // top. A caption of 0,0,120,32 in a client width of 800 covers x 0 to 679 and y 0 to 31.
    const RECT& cap = m_rcCaption;
    if (pt.x >= client.left + cap.left && pt.x < client.right - cap.right && pt.y >= client.top + cap.top &&
        pt.y < client.top + cap.bottom) {
        // Buttons and similar controls in the caption keep their clicks; empty space and plain
        // labels drag the window.
        CControlUI* control = FindControl(pt);
        if (control == nullptr || !control->BlocksCaption())
            return HTCAPTION;
    }
    return HTCLIENT;
}

// lRes is written only when a filter handles the message.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    for (IMessageFilterUI* f : std::vector<IMessageFilterUI*>(m_preFilters)) {
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    return false;
}

// True means that lRes is the final answer; false leaves the message for further handling.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    // From OnWindowDestroyed on, messages are no longer handled here.
    if (m_hWnd == nullptr)
        return false;
    if (uMsg == CUIPostQueue::DrainMessage()) {
        // Runs the functions queued by PostToUI, now on the window's own thread.
        m_postQueue->Drain();
        lRes = 0;
        return true;
    }
    switch (uMsg) {
    case WM_PAINT:
        Paint();
        lRes = 0;
        return true;
    case WM_ERASEBKGND:
        // Claims the background as erased, because Paint fills the whole buffer itself. An erase
        // before it would cause flicker.
        lRes = 1;
        return true;
    case WM_SIZE:
        // Sets the flag directly instead of calling NeedUpdate, which would also invalidate the
        // whole client area.
        m_bNeedUpdate = true;
        UpdateLayoutIfNeeded();
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
    case WM_CAPTURECHANGED:
        HandleMouse(uMsg, wParam, lParam);
        lRes = 0;
        return uMsg != WM_CAPTURECHANGED;
    // A native edit asks its parent for colours. A read-only or disabled one sends the STATIC
    // message, so both are handled alike.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        for (CRichEditUI* edit : m_nativeHosts) {
            if (edit->GetNativeWindow() == reinterpret_cast<HWND>(lParam)) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                ::SetTextColor(dc, kit_render::ToColorRef(edit->GetTextColor()));
                ::SetBkColor(dc, RGB(255, 255, 255));
                // The brush fills the area around the text and must match the background colour
                // set for the text itself.
                lRes = reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

void CPaintManagerUI::Paint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (hdc == nullptr)
        return;
    // Controls must have their current rectangles before they are drawn.
    UpdateLayoutIfNeeded();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int w = client.right - client.left, h = client.bottom - client.top;
    if (w > 0 && h > 0) {
        // Drawn into a 32-bit back buffer first, so images blend and nothing flickers.
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // Covers the whole client area even for a small dirty rectangle, so controls draw at their
        // client coordinates without an offset. Only the dirty part is copied to the screen.
        HBITMAP buffer = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC mem = ::CreateCompatibleDC(hdc);
        if (buffer != nullptr && mem != nullptr) {
            // The old bitmap is selected back later, because a bitmap still selected into a DC
            // can't be deleted.
            HGDIOBJ old = ::SelectObject(mem, buffer);
            ::FillRect(mem, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            if (m_pRoot != nullptr)
                m_pRoot->DoPaint(mem, ps.rcPaint);
            ::BitBlt(hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                     ps.rcPaint.bottom - ps.rcPaint.top, mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
            ::SelectObject(mem, old);
        }
        if (mem != nullptr)
            ::DeleteDC(mem);
        if (buffer != nullptr)
            ::DeleteObject(buffer);
    }
    ::EndPaint(m_hWnd, &ps);
}

// The old control hears of the leave before the new one hears of the enter. Moves within the same
// control send neither.
void CPaintManagerUI::SetHot(CControlUI* pControl, POINT pt)
{
    if (pControl == m_pHot)
        return;
    if (m_pHot != nullptr) {
        TEventUI leave;
        leave.Type = UIEVENT_MOUSELEAVE;
        leave.pSender = m_pHot;
        leave.ptMouse = pt;
        m_pHot->DoEvent(leave);
    }
    m_pHot = pControl;
    if (m_pHot != nullptr) {
        TEventUI enter;
        enter.Type = UIEVENT_MOUSEENTER;
        enter.pSender = m_pHot;
        enter.ptMouse = pt;
        m_pHot->DoEvent(enter);
    }
}

void CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Brings the rectangles up to date before a control is looked up under the mouse.
    UpdateLayoutIfNeeded();
    // These macros keep the sign: during a capture, a point left of or above the window has
    // negative coordinates.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    TEventUI event;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    switch (uMsg) {
    case WM_MOUSEMOVE: {
        // Windows reports a leave once per request, so tracking is asked for again after each
        // WM_MOUSELEAVE.
        if (!m_bMouseTracking) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            m_bMouseTracking = ::TrackMouseEvent(&tme) != FALSE;
        }
        SetHot(FindControl(pt), pt);
        // Moves go just to the control that holds the press; otherwise a control gets enter and
        // leave events alone.
        if (m_pCaptured != nullptr) {
            event.Type = UIEVENT_MOUSEMOVE;
            event.pSender = m_pCaptured;
            m_pCaptured->DoEvent(event);
        }
        break;
    }
    case WM_LBUTTONDOWN:
    // The second press of a double click counts as a normal press, so quick clicks are not lost.
    case WM_LBUTTONDBLCLK: {
        CControlUI* control = FindControl(pt);
        SetHot(control, pt);
        // A press anywhere takes the focus back from a native edit, even when it hits no control.
        if (::GetFocus() != m_hWnd)
            ::SetFocus(m_hWnd);
        // A disabled control can become hot, but it gets no press and no capture.
        if (control == nullptr || !control->IsEnabled())
            break;
        m_pCaptured = control;
        ::SetCapture(m_hWnd);
        event.Type = UIEVENT_BUTTONDOWN;
        event.pSender = control;
        control->DoEvent(event);
        break;
    }
    case WM_LBUTTONUP: {
        CControlUI* control = m_pCaptured;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. Otherwise the
        // control would get a lost capture in the middle of a normal click.
        m_pCaptured = nullptr;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (control == nullptr)
            break;
        event.Type = UIEVENT_BUTTONUP;
        event.pSender = control;
        // The click handler may close or destroy the window: nothing is touched after it.
        control->DoEvent(event);
        break;
    }
    case WM_MOUSELEAVE:
        m_bMouseTracking = false;
        // While a button is held, the hot control stays as it is.
        if (m_pCaptured == nullptr)
            SetHot(nullptr, pt);
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. If it is this one, nothing was lost.
        if (m_pCaptured != nullptr && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            CControlUI* control = m_pCaptured;
            m_pCaptured = nullptr;
            event.Type = UIEVENT_CAPTURELOST;
            event.pSender = control;
            control->DoEvent(event);
        }
        break;
    }
}

// Cuts the ties to the window but keeps the controls and fonts, which the destructor frees.
// Lowering the count here is what lets MessageLoop end after the last window.
void CPaintManagerUI::OnWindowDestroyed()
{
    for (CRichEditUI* edit : m_nativeHosts)
        edit->ReleaseNativeWindow();
    m_nativeHosts.clear();
    m_postQueue->Detach();
    m_pHot = m_pCaptured = nullptr;
    m_bMouseTracking = false;
    g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
    m_hWnd = nullptr;
    if (m_bCounted) {
        m_bCounted = false;
        --g_liveWindows;
    }
}

// Hosts are listed once; MessageHandler uses the list for edit colours and OnWindowDestroyed to
// release the native windows.
void CPaintManagerUI::AddNativeHost(CRichEditUI* pEdit)
{
    if (std::find(m_nativeHosts.begin(), m_nativeHosts.end(), pEdit) == m_nativeHosts.end())
        m_nativeHosts.push_back(pEdit);
}

void CPaintManagerUI::RemoveNativeHost(CRichEditUI* pEdit)
{
    m_nativeHosts.erase(std::remove(m_nativeHosts.begin(), m_nativeHosts.end(), pEdit), m_nativeHosts.end());
}

// The function does not run inside this call, but when the window handles the queue's drain
// message.
bool CPaintManagerUI::PostToUI(std::function<void()> fn, UINT_PTR tag)
{
    return m_postQueue->Post(std::move(fn), tag);
}
