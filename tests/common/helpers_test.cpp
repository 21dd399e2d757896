// Text conversions, path helpers and the process stopper.
#include "common/path_util.h"
#include "common/process_kill.h"
#include "common/text_convert.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(TextConvert, EmptyAndAsciiRoundTrip)
{
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(AnsiToWide(""), L"");
    EXPECT_EQ(WideToAnsi(L""), "");
    EXPECT_EQ(Utf8ToWide("plain ascii 123"), L"plain ascii 123");
    EXPECT_EQ(AnsiToWide("plain ascii 123"), L"plain ascii 123");
    EXPECT_EQ(WideToAnsi(L"plain ascii 123"), "plain ascii 123");
}

TEST(TextConvert, StopsAtEmbeddedNul)
{
    // The explicit length 5 puts the NUL and "cd" into the string. Without it the constructor
    // itself would stop after "ab" and the conversion would have nothing to cut.
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(AnsiToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(WideToAnsi(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(TextConvert, ReplacementsForIllFormedInput)
{
    // The byte C3 opens a two-byte sequence, but "(" cannot continue one. The lead byte alone is
    // replaced and "(" is kept.
    EXPECT_EQ(Utf8ToWide("a\xC3(b"), L"a\xFFFD(b");
    EXPECT_EQ(Utf8ToWide("\xE4\xB8\xAD"), L"\x4E2D");
    // The byte values below hold for code page 936 alone, so another locale stops the test here
    // with a clear message.
    ASSERT_EQ(::GetACP(), 936u) << "tests run with the zh_CN locale";
    // Thai is not in code page 936: its default character takes the place.
    EXPECT_EQ(WideToAnsi(L"x\x0E01y"), "x?y");
    EXPECT_EQ(WideToAnsi(L"\x4E2D"), "\xD6\xD0");
    EXPECT_EQ(AnsiToWide("\xD6\xD0"), L"\x4E2D");
}

TEST(PathUtil, FindLastPathSeparator)
{
    // Either kind of slash counts and the last one wins: in the first path it is the backslash at
    // index 10, not the slash at 6. Without a separator the folder part is the whole path, not an
    // empty string.
    struct Case {
        const wchar_t* path;
        size_t position;
        const wchar_t* folder;
    } cases[] = {
        {L"Z:\\dir/sub\\file.exe", 10, L"Z:\\dir/sub"},
        {L"a/b", 1, L"a"},
        {L"dir\\", 3, L"dir"},
        {L"file.exe", std::wstring::npos, L"file.exe"},
        {L"", std::wstring::npos, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLastPathSeparator(c.path), c.position) << c.path;
        EXPECT_EQ(PathFolderPart(c.path), c.folder) << c.path;
    }
    EXPECT_EQ(static_cast<int>(FindLastPathSeparator(L"x")), -1);
}

// Points both variables at one folder for the length of a scope. Windows looks at TMP before TEMP,
// so setting one alone could leave the other to decide.
class TempEnv {
public:
    explicit TempEnv(const std::wstring& value) : m_old(EnvW(L"TMP")), m_oldTemp(EnvW(L"TEMP"))
    {
        ::SetEnvironmentVariableW(L"TMP", value.c_str());
        ::SetEnvironmentVariableW(L"TEMP", value.c_str());
    }
    ~TempEnv()
    {
        ::SetEnvironmentVariableW(L"TMP", m_old.c_str());
        ::SetEnvironmentVariableW(L"TEMP", m_oldTemp.c_str());
    }

private:
    std::wstring m_old, m_oldTemp;
};

TEST(PathUtil, GetTempDirectory)
{
    ScratchDir scratch;
    std::wstring longDir = scratch / L"a long folder name";
    ASSERT_TRUE(::CreateDirectoryW(longDir.c_str(), nullptr));
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameW(longDir.c_str(), shortPath, MAX_PATH), 0u);
    // On a volume without short names both forms are equal, and the expansion to the long form
    // checked below would prove nothing.
    ASSERT_NE(std::wstring(shortPath), longDir);
    {
        TempEnv env(shortPath);
        EXPECT_EQ(GetTempDirectory(), longDir + L"\\");
    }
    {
        TempEnv env(scratch / L"missing");
        EXPECT_EQ(GetTempDirectory(), L"");
    }
    std::wstring normal = GetTempDirectory();
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal.back(), L'\\');
}

namespace {

// A copy of a harmless console program under a name no other test uses.
std::wstring MakeSleeper(const ScratchDir& scratch, const std::wstring& name)
{
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    std::wstring exe = scratch / name;
    // With -n 600 on the loopback address ping runs for about ten minutes, so within these tests
    // it ends early only if something stops it.
    EXPECT_TRUE(CopyFileTo(std::wstring(system) + L"\\ping.exe", exe));
    return exe;
}

}  // namespace

TEST(KillProcessesByName, StopsEveryMatchInAnyCase)
{
    ScratchDir scratch;
    std::wstring exe = MakeSleeper(scratch, L"brt_KillMe_1.exe");
    std::wstring cmd = L"\"" + exe + L"\" -n 600 127.0.0.1";
    ChildProcess a(cmd), b(cmd);
    ASSERT_TRUE(a.started() && b.started());
    ::Sleep(300);
    ASSERT_TRUE(a.Running() && b.Running());

    KillProcessesByName(L"BRT_KILLME_1.EXE");
    // Exit code 0 is the one the stopper gives.
    EXPECT_EQ(a.Wait(5000), 0u);
    EXPECT_EQ(b.Wait(5000), 0u);
}

TEST(KillProcessesByName, FolderPartOrNoMatchStopsNothing)
{
    ScratchDir scratch;
    std::wstring exe = MakeSleeper(scratch, L"brt_KillMe_2.exe");
    ChildProcess a(L"\"" + exe + L"\" -n 600 127.0.0.1");
    ASSERT_TRUE(a.started());
    ::Sleep(300);
    // The path ends in the name of a running process, yet the argument is compared as a whole and
    // matches nothing.
    KillProcessesByName(exe.c_str());
    KillProcessesByName(L"brt_nobody_runs_this.exe");
    ::Sleep(300);
    EXPECT_TRUE(a.Running());
}
