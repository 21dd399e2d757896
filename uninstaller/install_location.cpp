// The location check of the uninstall: a location must name a folder below a drive root
// (X:\...) or below a share (\\server\share\...). Steps are resolved here, not by the
// system, so a relative location is never joined with the current folder.
#include "uninstaller/install_location.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::vector<std::wstring> SplitSteps(const std::wstring& text)
{
    std::vector<std::wstring> steps;
    std::wstring step;
    for (wchar_t c : text) {
        if (IsSeparator(c)) {
            if (!step.empty())
                steps.push_back(step);
            step.clear();
        } else {
            step += c;
        }
    }
    if (!step.empty())
        steps.push_back(step);
    return steps;
}

// A step of dots and blanks alone names its parent to the system (trailing dots and
// blanks are dropped from names), so such a step counts as ".".
bool IsDotsAndBlanks(const std::wstring& step)
{
    for (wchar_t c : step)
        if (c != L'.' && c != L' ')
            return false;
    return true;
}

// Resolves "." and ".." in steps, never climbing above the first `fixed` steps (the
// server and share of a network path). Returns how many steps lie below them.
size_t StepsBelowRoot(const std::vector<std::wstring>& steps, size_t fixed)
{
    if (steps.size() < fixed)
        return 0;
    size_t depth = 0;
    for (size_t i = fixed; i < steps.size(); ++i) {
        if (steps[i] == L"..") {
            if (depth > 0)
                --depth;
        } else if (!IsDotsAndBlanks(steps[i])) {
            ++depth;
        }
    }
    return depth;
}

}  // namespace

bool IsRemovableInstallLocation(const std::wstring& location)
{
    if (location.size() >= 3 && std::iswalpha(location[0]) && location[0] < 0x80 && location[1] == L':' &&
        IsSeparator(location[2]))
        return StepsBelowRoot(SplitSteps(location.substr(3)), 0) > 0;

    if (location.size() >= 2 && location[0] == L'\\' && location[1] == L'\\') {
        std::vector<std::wstring> steps = SplitSteps(location.substr(2));
        // \\?\ and \\.\ name a device: a drive (\\?\C:\) or volume is one step deep,
        // a share behind \\?\UNC\ takes two more.
        size_t fixed = 2;
        size_t first = 0;
        if (!steps.empty() && (steps[0] == L"?" || steps[0] == L".")) {
            first = 1;
            if (steps.size() >= 2 && _wcsicmp(steps[1].c_str(), L"UNC") == 0)
                fixed = 4;
        }
        // A server or share written as dots leaves the root unclear: refused.
        for (size_t i = first; i < fixed && i < steps.size(); ++i)
            if (IsDotsAndBlanks(steps[i]))
                return false;
        return StepsBelowRoot(steps, fixed) > 0;
    }
    return false;
}
