// The window kit under Wine: creation from the zip skin, click dispatch through real
// mouse messages, keys that close the window, caption hit test, layout and painting.
#include "tests/kit/kit_test_window.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace kit_testing;
using namespace testing_support;

namespace {

// Opens windows from the test skin and checks them from outside: positions, recorded
// notifications, hit tests, painted pixels and how closing ends the message loop. KitWindow gives
// each of its tests a fresh window, while the KitKeys and KitCreation tests open their own because
// they end the window themselves or need other settings. Input is mostly posted and then pumped,
// so results are read only after the dispatch. Snapshot paints the control tree into memory, which
// makes colours readable without the screen. Failures that end the process are watched in a child
// program.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives the rectangle as "left,top,right,bottom", so that a failed comparison prints the position
// found.
std::string Show(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Paints the window's control tree into a 32-bit buffer and reads pixels from it.
class Snapshot {
public:
    // All painting happens here, so a Snapshot shows the controls as they were when it was built.
    // A later change of state needs a new one.
    explicit Snapshot(TestWnd* wnd)
    {
        RECT client;
        ::GetClientRect(wnd->GetHWND(), &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = m_width;
        // A negative height stores the rows from the top down, which lets Pixel count y from the
        // upper edge like client coordinates.
        bmi.bmiHeader.biHeight = -m_height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The pixel memory belongs to the bitmap, so m_bits is valid only until the destructor
        // deletes it.
        m_bits = static_cast<const unsigned char*>(bits);
        m_dc = ::CreateCompatibleDC(nullptr);
        // The former object is kept because the destructor has to select it back before the bitmap
        // can be deleted.
        m_old = ::SelectObject(m_dc, m_bitmap);
        ::FillRect(m_dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // Brings pending layout changes into force first, otherwise controls could be painted at
        // their former places.
        wnd->pm().UpdateLayoutIfNeeded();
        wnd->pm().GetRoot()->DoPaint(m_dc, client);
        ::GdiFlush();
    }
    ~Snapshot()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }
    // 0xRRGGBB
    unsigned Pixel(int x, int y) const
    {
        // Each pixel takes 4 bytes, and rows of that depth need no padding. In a 400-wide window
        // the point 5,204 starts at byte (204 * 400 + 5) * 4 = 326420. The bytes lie in the order
        // blue, green, red, so p[2] goes to the top of the result.
        const unsigned char* p = m_bits + (static_cast<size_t>(y) * m_width + x) * 4;
        return (p[2] << 16) | (p[1] << 8) | p[0];
    }

private:
    int m_width = 0, m_height = 0;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    const unsigned char* m_bits = nullptr;
};

// Compares red, green and blue one by one, so that rounding in the blending or image decoding does
// not fail a test. 0x7F7FFF and 0x8080FF differ by 1 in two channels and match; a difference of 4
// in a single channel is enough to fail.
bool Near(unsigned a, unsigned b, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance)
            return false;
    }
    return true;
}

// Opens a window before each test and frees it afterwards, so selections, texts and recorded notes
// do not carry over from one test to the next.
class KitWindow : public ::testing::Test {
protected:
    void SetUp() override { wnd = OpenWindow(L"kit_test.xml"); }
    void TearDown() override { CloseAndFree(wnd); }
    template <typename T>
    T* Find(const wchar_t* name)
    {
        // Null means either that no control has this name or that it is of another class. Tests
        // that use the result directly rely on the skin having both right.
        return dynamic_cast<T*>(wnd->FindControl(name));
    }
    TestWnd* wnd = nullptr;
};

}  // namespace

TEST_F(KitWindow, CreatedFromTheZipResource)
{
    ASSERT_NE(wnd->GetHWND(), nullptr);
    EXPECT_EQ(wnd->createdCalls, 1);
    RECT client;
    ::GetClientRect(wnd->GetHWND(), &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    // The style is read back from the native window, because the kit may change what was passed to
    // Create.
    LONG style = ::GetWindowLongW(wnd->GetHWND(), GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, 0) << "the skin draws the title bar";
    EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Each name with the class the code casts it to.
    EXPECT_NE(Find<CTabLayoutUI>(L"tabs"), nullptr);
    EXPECT_NE(Find<CCheckBoxUI>(L"ckbox_test"), nullptr);
    EXPECT_NE(Find<CButtonUI>(L"btn_ok"), nullptr);
    EXPECT_NE(Find<CRichEditUI>(L"edit_test"), nullptr);
    EXPECT_NE(Find<CSliderUI>(L"slr_test"), nullptr);
    EXPECT_NE(Find<CLabelUI>(L"lbl_title"), nullptr);
    EXPECT_EQ(wnd->FindControl(L"BTN_OK"), nullptr) << "look-up is exact";
    EXPECT_EQ(wnd->FindControl(L"nothing"), nullptr);
    EXPECT_EQ(Find<CTabLayoutUI>(L"tabs")->GetCount(), 2) << "the missing page include is skipped";
}

TEST_F(KitWindow, LayoutArithmetic)
{
    // The rectangles are in client coordinates and follow from one another. The top padding of 10
    // and the 40-high row put tabs at 50, and its 200 rows leave 250 to 300 for row_bottom. In
    // row_top the fixed widths 20, 200 and 24 leave 400 - 244 = 156 for spacer, which is 220 to
    // 376.
    struct Case {
        const wchar_t* name;
        RECT rc;
    } cases[] = {
        {L"row_top", {0, 10, 400, 50}},        // padding top 10, height 40
        {L"lbl_title", {20, 10, 220, 50}},     // after a 20-wide control
        {L"spacer", {220, 10, 376, 50}},       // takes what the fixed widths leave
        {L"btn_state", {376, 10, 400, 34}},    // 24 by 24 at the row's top
        {L"tabs", {0, 50, 400, 250}},
        {L"btn_ok", {20, 60, 100, 90}},        // padding 20,10
        {L"ckbox_test", {20, 95, 120, 115}},
        {L"edit_test", {20, 120, 220, 150}},
        {L"slr_test", {20, 155, 220, 159}},
        {L"lbl_nofont", {20, 159, 400, 179}},  // no width: the inner width less its padding
        {L"row_bottom", {0, 250, 400, 300}},   // the flexible rest of the root
        {L"lbl_status", {10, 255, 290, 295}},  // inside the inset 10,5,10,5
        {L"txt_info", {290, 255, 390, 295}},
        {L"row_float", {300, 0, 400, 20}},     // float pos, outside the flow
    };
    for (const Case& c : cases) {
        CControlUI* control = wnd->FindControl(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_TRUE(SameRect(control->GetPos(), c.rc)) << c.name << ": " << Show(control->GetPos());
    }
    // Hiding a control gives its room to the flexible one.
    wnd->FindControl(L"lbl_title")->SetVisible(false);
    // The label's 200 columns go to spacer, so its left edge moves from 220 to 20 while btn_state
    // holds the right edge at 376. No Pump comes between, so the new layout has to show in GetPos
    // at once.
    EXPECT_TRUE(SameRect(wnd->FindControl(L"spacer")->GetPos(), RECT{20, 10, 376, 50}));
}

TEST_F(KitWindow, ClicksThroughRealMouseMessages)
{
    ClickControl(wnd, L"btn_ok");
    ASSERT_EQ(wnd->clicks, std::vector<std::wstring>{L"btn_ok"});

    // A check box: "click" first, then "selectchanged", and the state flips.
    auto* box = Find<CCheckBoxUI>(L"ckbox_test");
    ASSERT_FALSE(box->IsSelected());
    // Drops the notes made so far, so the comparison below sees this click alone and can check the
    // exact order.
    wnd->notes.clear();
    ClickControl(wnd, L"ckbox_test");
    EXPECT_TRUE(box->IsSelected());
    EXPECT_TRUE(box->GetCheck());
    using Note = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(wnd->notes, (std::vector<Note>{{L"click", L"ckbox_test"}, {L"selectchanged", L"ckbox_test"}}));

    // An unnamed button's click reaches the window with an empty name.
    wnd->clicks.clear();
    // The point lies in row_float, which covers 300,0 to 400,20. ClickControl cannot be used here
    // because it finds its target by name.
    ClickAt(wnd->GetHWND(), POINT{310, 10});
    EXPECT_EQ(wnd->clicks, std::vector<std::wstring>{L""});

    // Pressed on the button, released elsewhere: no click. A label does not click.
    wnd->clicks.clear();
    // The centre of btn_ok is 60,75, and the release 200 columns further right, at 260,75, is
    // outside its right edge of 100. The point is kept for the last step, which clicks the same
    // spot after the button is hidden.
    POINT on = Centre(wnd->FindControl(L"btn_ok")->GetPos());
    ::PostMessageW(wnd->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    ::PostMessageW(wnd->GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(on.x + 200, on.y));
    Pump();
    ClickControl(wnd, L"lbl_title");
    EXPECT_TRUE(wnd->clicks.empty());

    // A hidden button cannot be clicked.
    wnd->FindControl(L"btn_ok")->SetVisible(false);
    ClickAt(wnd->GetHWND(), on);
    EXPECT_TRUE(wnd->clicks.empty());
}

TEST_F(KitWindow, NotificationTypesAreExact)
{
    CControlUI* button = wnd->FindControl(L"btn_ok");
    // Each type differs from "click" by case, by a trailing space or altogether. OnControlEvent
    // notes all four but must not count one as a click.
    for (const wchar_t* type : {L"Click", L"CLICK", L"click ", L"selectchanged"})
        wnd->pm().SendNotify(button, type);
    EXPECT_TRUE(wnd->clicks.empty()) << "only \"click\" in lower case is a click";
    EXPECT_EQ(wnd->notes.size(), 4u);
    wnd->pm().SendNotify(button, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(wnd->clicks, std::vector<std::wstring>{L"btn_ok"});
}

TEST_F(KitWindow, TabSelectionShowsOnePageAndNotifies)
{
    auto* tabs = Find<CTabLayoutUI>(L"tabs");
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(wnd->FindControl(L"page0")->IsVisible());
    EXPECT_FALSE(wnd->FindControl(L"page1")->IsVisible());
    // The text box has a native window of its own, which the kit must hide along with the page;
    // not painting the control would not be enough.
    HWND edit = Find<CRichEditUI>(L"edit_test")->GetNativeWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(::IsWindowVisible(edit));

    ASSERT_TRUE(tabs->SelectItem(1));
    ASSERT_FALSE(wnd->notes.empty());
    EXPECT_EQ(wnd->notes.back().first, L"tabselect");
    EXPECT_EQ(wnd->notes.back().second, L"tabs");
    EXPECT_TRUE(wnd->clicks.empty());
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_FALSE(::IsWindowVisible(edit)) << "the text box goes with its page";
    // The page shown now takes the clicks; the other page's button is gone.
    ClickControl(wnd, L"btn_page1");
    EXPECT_EQ(wnd->clicks, std::vector<std::wstring>{L"btn_page1"});
    wnd->clicks.clear();
    // This is the centre of btn_ok on page 0, which is no longer shown.
    ClickAt(wnd->GetHWND(), POINT{60, 75});
    EXPECT_TRUE(wnd->clicks.empty());

    // With two pages the valid indexes are 0 and 1. An index just outside either end is refused
    // and leaves the selection as it was.
    EXPECT_FALSE(tabs->SelectItem(2));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_EQ(tabs->GetCurSel(), 1);
}

TEST_F(KitWindow, CaptionAreaDragsExceptOverControls)
{
    struct Case {
        POINT pt;
        LRESULT hit;
    } cases[] = {
        {{100, 30}, HTCAPTION},   // the title label
        {{5, 5}, HTCAPTION},      // background
        {{200, 70}, HTCAPTION},   // page area beside the button
        {{388, 22}, HTCLIENT},    // btn_state
        {{60, 75}, HTCLIENT},     // btn_ok
        {{310, 10}, HTCLIENT},    // the unnamed button of the floating row
        {{50, 99}, HTCLIENT},     // check box (an option)
        {{200, 130}, HTCLIENT},   // below the caption rows
    };
    for (const Case& c : cases) {
        // WM_NCHITTEST carries screen coordinates, so the client point is converted first. The
        // message is sent, not posted, because the answer is its return value.
        POINT screen = c.pt;
        ::ClientToScreen(wnd->GetHWND(), &screen);
        LRESULT hit = ::SendMessageW(wnd->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(hit, c.hit) << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(KitWindow, PaintsImagesWithStatesAlphaAndSource)
{
    // Two pixels in from the button's corner at 20,60. The same point serves for the mouse
    // messages and for reading the colour.
    const int bx = 22, by = 62;  // inside btn_ok, away from its text
    EXPECT_TRUE(Near(Snapshot(wnd).Pixel(bx, by), 0xDC2828)) << "normal tile";
    ::PostMessageW(wnd->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(bx, by));
    // The button changes its state only when the message is dispatched, so each step pumps before
    // the next Snapshot is taken.
    Pump();
    EXPECT_TRUE(Near(Snapshot(wnd).Pixel(bx, by), 0x28B43C)) << "hot tile";
    ::PostMessageW(wnd->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, by));
    Pump();
    EXPECT_TRUE(Near(Snapshot(wnd).Pixel(bx, by), 0x283CDC)) << "pushed tile";
    ::PostMessageW(wnd->GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(bx, by));
    Pump();

    // Check box image at its dest rectangle, clear then selected.
    EXPECT_TRUE(Near(Snapshot(wnd).Pixel(25, 104), 0xC8C8C8));
    // Set from code, without a click: the selected image must follow the state and not the mouse.
    Find<CCheckBoxUI>(L"ckbox_test")->SetCheck(true);
    EXPECT_TRUE(Near(Snapshot(wnd).Pixel(25, 104), 0x3C3C3C));

    // Half-transparent blue over a white background.
    EXPECT_TRUE(Near(Snapshot(wnd).Pixel(5, 204), 0x7F7FFF)) << std::hex << Snapshot(wnd).Pixel(5, 204);

    // The bar's fore image covers the value's share of its width.
    auto* bar = Find<CSliderUI>(L"slr_test");
    // The bar runs from 20 to 220, so half of its range fills it up to 120. Column 30 then shows
    // the fore image and column 170 the background.
    bar->SetValue(50);
    {
        Snapshot shot(wnd);
        EXPECT_TRUE(Near(shot.Pixel(30, 157), 0xFF8C00));
        EXPECT_TRUE(Near(shot.Pixel(170, 157), 0xD8D8D8));
    }

    // A file missing from the skin draws nothing.
    Snapshot shot(wnd);
    // The pixel is compared with itself on the same bitmap, so the check does not depend on which
    // colour the skin has there. It lies inside the target rectangle, where a drawn image would
    // show.
    unsigned before = shot.Pixel(50, 189);
    EXPECT_FALSE(kit_render::DrawImage(shot.dc(), &wnd->pm(), RECT{0, 179, 100, 199},
                                       kit_render::ParseImageSpec(L"file='nothere.png'")));
    ::GdiFlush();
    EXPECT_EQ(shot.Pixel(50, 189), before);
}

TEST_F(KitWindow, ValuesTextsAndFonts)
{
    auto* bar = Find<CSliderUI>(L"slr_test");
    struct Case {
        // Values outside 0 to 100 are brought to the nearer end: 130 reads back as 100 and -5 as
        // 0.
        int set, got;
    } cases[] = {{37, 37}, {0, 0}, {100, 100}, {130, 100}, {-5, 0}};
    for (const Case& c : cases) {
        bar->SetValue(c.set);
        EXPECT_EQ(bar->GetValue(), c.got) << c.set;
    }

    // The text box: the skin's text, what is typed, what the code sets.
    auto* edit = Find<CRichEditUI>(L"edit_test");
    EXPECT_EQ(edit->GetText(), L"C:\\Program Files");
    ::SendMessageW(edit->GetNativeWindow(), EM_SETSEL, 0x7FFF, 0x7FFF);
    ::PostMessageW(edit->GetNativeWindow(), WM_CHAR, L'X', 0);
    // The selection was set beyond the end of the text, which puts the caret at the end, so the
    // typed X is appended. GetText must return what the native box holds now and not the text last
    // set.
    Pump();
    EXPECT_EQ(edit->GetText(), L"C:\\Program FilesX");
    edit->SetText(L"D:\\目录");
    EXPECT_EQ(edit->GetText(), L"D:\\目录");
    // A path longer than the box is wide is kept whole.
    std::wstring longPath = L"C:\\" + std::wstring(300, L'd') + L"\\最后";
    // 3 + 300 + 3 = 306 characters, in a box 200 pixels wide.
    edit->SetText(longPath);
    EXPECT_EQ(edit->GetText(), longPath);

    auto* label = Find<CLabelUI>(L"lbl_title");
    label->SetText(L"新标题");
    EXPECT_EQ(label->GetText(), L"新标题");

    // Font 9 is not defined: the default font (0) draws it.
    CPaintManagerUI& pm = wnd->pm();
    EXPECT_EQ(pm.GetFont(9), pm.GetDefaultFont());
    EXPECT_EQ(pm.GetFont(0), pm.GetDefaultFont());
    // Shows that a defined font is really found and that GetFont does not answer with the default
    // for every number.
    EXPECT_NE(pm.GetFont(1), pm.GetDefaultFont());
}

TEST(KitKeys, EscClosesWithCodeOneAndTheLoopReturns)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    ::PostMessageW(wnd->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // The key is already queued when the loop starts, so the loop itself has to translate it into
    // a close and then return.
    EXPECT_TRUE(RunLoopWithin(5000)) << "the message loop did not end";
    EXPECT_EQ(wnd->closeCodes, std::vector<int>{1});
    // The native window is gone by the time the loop returns, so CloseAndFree only pumps and frees
    // the object.
    EXPECT_EQ(wnd->GetHWND(), nullptr);
    CloseAndFree(wnd);
}

TEST(KitKeys, EscInTheTextBoxClosesToo)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    // With the focus in the text box, keys go to its native window and not to the frame. The test
    // posts there to show that Esc still reaches the window.
    HWND edit = dynamic_cast<CRichEditUI*>(wnd->FindControl(L"edit_test"))->GetNativeWindow();
    ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_TRUE(RunLoopWithin(5000));
    EXPECT_EQ(wnd->closeCodes, std::vector<int>{1});
    CloseAndFree(wnd);
}

TEST(KitKeys, AltF4ClosesAndTheLoopReturns)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    // Alt held: bit 29 of lParam.
    ::PostMessageW(wnd->GetHWND(), WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    EXPECT_TRUE(RunLoopWithin(5000)) << "the message loop did not end";
    // Only the number of closes is checked here; the code that comes with Alt+F4 is left open.
    EXPECT_EQ(wnd->closeCodes.size(), 1u);
    EXPECT_EQ(wnd->GetHWND(), nullptr);
    CloseAndFree(wnd);
}

TEST(KitKeys, ProgramCloseWithQuitEndsTheLoop)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    // Windows hands out WM_QUIT only after the posted messages are used up. The close posted here
    // is therefore handled first and its code recorded, although the quit is requested right
    // behind it.
    wnd->Close(1);
    ::PostQuitMessage(0);
    EXPECT_TRUE(RunLoopWithin(5000));
    EXPECT_EQ(wnd->closeCodes, std::vector<int>{1});
    Pump(10);
    CloseAndFree(wnd);
}

TEST(KitCreation, NoZipResourceLeavesAnEmptyWindowWithoutBox)
{
    MessageBoxWatcher boxes;
    // No skin is loaded for resource 999. The native window still comes up, but OnWindowCreated is
    // not called and there is no root control.
    TestWnd* wnd = OpenWindow(L"kit_test.xml", kSkinSourceZipResource, 999);
    ASSERT_NE(wnd->GetHWND(), nullptr);
    EXPECT_EQ(wnd->createdCalls, 0);
    EXPECT_EQ(wnd->pm().GetRoot(), nullptr);
    EXPECT_EQ(wnd->FindControl(L"btn_ok"), nullptr);
    // The longer pump gives a late box time to appear before the list is checked.
    Pump(300);
    EXPECT_TRUE(boxes.Boxes().empty());
    CloseAndFree(wnd);
}

TEST(KitCreation, ControlsOutliveTheNativeWindow)
{
    TestWnd* wnd = OpenWindow(L"kit_test.xml");
    // Both pointers are taken while the window exists and used after it is destroyed, which works
    // only if the controls belong to the TestWnd object and not to the native window.
    auto* edit = dynamic_cast<CRichEditUI*>(wnd->FindControl(L"edit_test"));
    auto* tabs = dynamic_cast<CTabLayoutUI*>(wnd->FindControl(L"tabs"));
    edit->SetText(L"kept");
    ::DestroyWindow(wnd->GetHWND());
    Pump(10);
    EXPECT_EQ(wnd->GetHWND(), nullptr);
    // Controls stay usable; nothing is drawn and no notification goes anywhere.
    EXPECT_EQ(wnd->FindControl(L"edit_test"), edit);
    EXPECT_EQ(edit->GetText(), L"kept");
    edit->SetText(L"later");
    EXPECT_EQ(edit->GetText(), L"later");
    // On a live window SelectItem sends "tabselect", so an unchanged count shows that
    // notifications have stopped.
    size_t notes = wnd->notes.size();
    EXPECT_TRUE(tabs->SelectItem(1));
    dynamic_cast<CSliderUI*>(wnd->FindControl(L"slr_test"))->SetValue(40);
    EXPECT_EQ(wnd->notes.size(), notes);
    EXPECT_FALSE(wnd->pm().PostToUI([] {}));
    wnd->Close(1);  // no native window: nothing is posted
    Pump(10);
    EXPECT_TRUE(wnd->closeCodes.empty());
    // The native window is already destroyed, so the object is freed directly.
    delete wnd;
}

TEST(KitCreation, MissingLayoutShowsTheBoxAndExitsWithOne)
{
    struct Case {
        const wchar_t* args;
    } cases[] = {{L"--layout absent.xml"}, {L"--layout broken.xml"}};
    // The failure ends the whole process with exit code 1, so it is provoked in the demo program
    // and not in the test program itself.
    for (const Case& c : cases) {
        ChildProcess child(L"\"" + BuildDir() + L"\\bin\\kit_demo.exe\" " + c.args);
        ASSERT_TRUE(child.started());
        MessageBoxWatcher boxes(child.pid());
        ASSERT_TRUE(boxes.WaitForBoxes(1, 10000)) << c.args;
        EXPECT_EQ(child.Wait(10000), 1u) << c.args;
        auto seen = boxes.Boxes();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, L"Duilib");
        EXPECT_EQ(seen[0].text, L"加载资源文件失败");
    }
}

TEST(KitCreation, DemoProgramRunsAndEndsOnEsc)
{
    ChildProcess child(L"\"" + BuildDir() + L"\\bin\\kit_demo.exe\"");
    ASSERT_TRUE(child.started());
    HWND found = nullptr;
    // The child needs time to start, so its window is polled for by class name. The condition
    // stores the handle in found, which the key is then posted to.
    ASSERT_TRUE(WaitUntil([&] { return (found = ::FindWindowW(L"kit_demo_Wnd", nullptr)) != nullptr; }, 10000));
    ::PostMessageW(found, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_EQ(child.Wait(10000), 0u) << "Esc ends the program with its normal exit code";
}
