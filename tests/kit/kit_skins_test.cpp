// The programs' skins laid out by the kit: the buttons the user meets land where the
// layouts put them.
#include "tests/kit/kit_test_window.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace kit_testing;
using namespace testing_support;

namespace {

struct Placement {
    const wchar_t* name;
    int page;  // page of wizard_setup_tab to show first, -1 for the frame
    RECT rc;
};

void ExpectPlacements(const wchar_t* folder, const wchar_t* layout, const std::vector<Placement>& cases)
{
    CPaintManagerUI::SetResourcePath(SourceDir() + L"\\skins\\" + folder);
    TestWnd* wnd = OpenWindow(layout, kSkinSourceFolder);
    ASSERT_NE(wnd->pm().GetRoot(), nullptr) << folder;
    RECT client;
    ::GetClientRect(wnd->GetHWND(), &client);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 400);
    auto* tab = dynamic_cast<CTabLayoutUI*>(wnd->FindControl(L"wizard_setup_tab"));
    ASSERT_NE(tab, nullptr);
    for (const Placement& c : cases) {
        if (c.page >= 0)
            tab->SelectItem(c.page);
        CControlUI* control = wnd->FindControl(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        const RECT& r = control->GetPos();
        EXPECT_TRUE(r.left == c.rc.left && r.top == c.rc.top && r.right == c.rc.right && r.bottom == c.rc.bottom)
            << folder << " " << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    CloseAndFree(wnd);
    CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace

TEST(KitSkins, UpdateButtonsWhereTheLayoutSays)
{
    ExpectPlacements(L"update", L"update.xml",
                     {
                         // Title bar floats at 0,5: 10 + 133 + 415 before btn_min, 10 between.
                         {L"btn_min", -1, {558, 5, 570, 17}},
                         {L"btn_close", -1, {580, 5, 592, 17}},
                         // Below a 150-row block, padding 200,30 inside a 180-row block.
                         {L"btn_install", 0, {200, 180, 378, 238}},
                         {L"btn_exec", 2, {200, 180, 378, 238}},
                     });
}

TEST(KitSkins, DelvaneButtonsWhereTheLayoutSays)
{
    ExpectPlacements(L"delvane", L"delvane.xml",
                     {
                         // Title bar floats at 0,8: 564 before btn_min, 7 between.
                         {L"btn_min", -1, {564, 8, 576, 20}},
                         {L"btn_close", -1, {583, 8, 595, 20}},
                     });
}
