// The key-library binding, exercised in copies of this program placed in scratch folders
// next to the sample library or one of its variants.
#include "common/dovex_library.h"
#include "common/path_util.h"
#include "common/text_convert.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace testing_support;

namespace {

// Child mode: bind, call what resolved, write what happened to result.txt.
int RunChild()
{
    // RunWithLibrary copies this program into the scratch folder and reads result.txt from there,
    // so the child must write next to its own executable, not into the working folder.
    std::wstring folder = GetProgramFolder();
    std::string result;
    {
        // The inner block ends the binding's lifetime before result.txt is written. A crash while
        // loading, calling or releasing therefore leaves no result file, and the comparison in the
        // parent fails.
        CDovexLibrary library;
        result += library.m_hModule ? "loaded\n" : "not-loaded\n";
        result += std::string("soft=") + (library.m_pfnCheckSoft ? "1" : "0") + " instance=" +
                  (library.m_pfnCheckInstance ? "1" : "0") + " update=" + (library.m_pfnCheckUpdate ? "1" : "0") +
                  " notify=" + (library.m_pfnCheckNotify ? "1" : "0") + " url=" + (library.m_pfnGetUpdateUrl ? "1" : "0") +
                  "\n";
        // The pointers are tested one by one because the variants leave different ones null. The
        // arguments 4 and 0 come back as the line "4 0" in Dovex.log, which the tests compare.
        if (library.m_pfnCheckNotify)
            library.m_pfnCheckNotify(4, 0);
        // Zero-filled so that the length reads as 0 when no url function resolved. The address
        // below has 17 + 600 = 617 characters, more than the 512 bytes here, so a full copy is cut
        // to 511 and a terminator.
        char buffer[512] = {};
        std::string longUrl = "http://127.0.0.1/" + std::string(600, 'a');
        std::string config = R"({"end_option":[0,0,{"update_url":")" + longUrl + R"("}]})";
        if (library.m_pfnGetUpdateUrl)
            library.m_pfnGetUpdateUrl(config.c_str(), buffer);
        result += "urllen=" + std::to_string(strnlen(buffer, sizeof(buffer))) + "\n";
    }
    WriteFileBytes(folder + L"\\result.txt", result);
    return 0;
}

struct ChildRun {
    std::string result;
    std::vector<SeenBox> boxes;
    std::string log;
};

// Runs a copy of this program from a scratch folder holding the given library (or none).
ChildRun RunWithLibrary(const std::wstring& libraryFolder, const std::wstring& workDir = L"")
{
    ScratchDir dir(L"dovex");
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = dir / L"binding_child.exe";
    EXPECT_TRUE(CopyFileTo(self, exe));
    if (!libraryFolder.empty()) {
        EXPECT_TRUE(CopyFileTo(libraryFolder + L"\\Dovex.dll", dir / L"Dovex.dll"));
    }

    // Built before the child starts, so it is already in place when the first box appears. The
    // process id is known only after the start and is then handed over.
    MessageBoxWatcher watcher(0xFFFFFFFF);
    ChildProcess child(L"\"" + exe + L"\" --child", workDir);
    EXPECT_TRUE(child.started());
    watcher.SetPid(child.pid());
    // Writing result.txt is the child's last step, so its exit has to be awaited before the files
    // are read.
    EXPECT_EQ(child.Wait(30000), 0u);
    ::Sleep(100);
    return ChildRun{ReadFileBytes(dir / L"result.txt"), watcher.Boxes(), ReadFileBytes(dir / L"Dovex.log")};
}

std::wstring Variant(const wchar_t* name) { return BuildDir() + L"\\keylib-variants\\" + name; }

}  // namespace

TEST(CDovexLibrary, AllFiveEntryPoints)
{
    ChildRun run = RunWithLibrary(BuildDir() + L"\\bin");
    EXPECT_EQ(run.result, "loaded\nsoft=1 instance=1 update=1 notify=1 url=1\nurllen=511\n");
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.log, "4 0\n");
}

TEST(CDovexLibrary, AbsentLibraryShowsTheLoadBox)
{
    // A library of that name in the working folder is not looked at.
    ScratchDir elsewhere(L"cwd");
    ASSERT_TRUE(CopyFileTo(BuildDir() + L"\\bin\\Dovex.dll", elsewhere / L"Dovex.dll"));
    ChildRun run = RunWithLibrary(L"", elsewhere.path());
    EXPECT_EQ(run.result, "not-loaded\nsoft=0 instance=0 update=0 notify=0 url=0\nurllen=0\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, L"错误");
    EXPECT_EQ(run.boxes[0].text, L"加载关键库失败");
    EXPECT_EQ(ReadFileBytes(elsewhere / L"Dovex.log"), "");
}

TEST(CDovexLibrary, VariantsLackingEntryPoints)
{
    // One box is expected for each failed lookup run, not one for each null pointer:
    // no_soft_update lacks two functions and still shows one. A missing url function shows none.
    struct Case {
        const wchar_t* variant;
        const char* resolved;
        bool lookupBox;
        const char* log;
    } cases[] = {
        {L"no_soft_update", "soft=0 instance=1 update=0 notify=1 url=1", true, "4 0\n"},
        {L"no_notify", "soft=1 instance=1 update=1 notify=0 url=1", true, ""},
        {L"no_url", "soft=1 instance=1 update=1 notify=1 url=0", false, "4 0\n"},
    };
    for (const Case& c : cases) {
        ChildRun run = RunWithLibrary(Variant(c.variant));
        // Just the pointer line is matched, since the urllen line differs between variants.
        EXPECT_NE(run.result.find(c.resolved), std::string::npos) << run.result;
        // Must stop the test on a mismatch, because boxes[0] is read next.
        ASSERT_EQ(run.boxes.size(), c.lookupBox ? 1u : 0u) << WideToAnsi(c.variant);
        if (c.lookupBox) {
            EXPECT_EQ(run.boxes[0].caption, L"错误");
            EXPECT_EQ(run.boxes[0].text, L"查找关键库函数失败");
        }
        EXPECT_EQ(run.log, c.log) << WideToAnsi(c.variant);
    }
}

int main(int argc, char** argv)
{
    // Has to come before the tests start. The child is this same program, and without this branch
    // every copy would run the suite and start further copies.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return RunChild();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
