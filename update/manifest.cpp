// The manifest run: FetchManifest downloads update.xml, ApplyManifest lists every file that
// is missing or differs from its entry and brings each one up to date.
#include "update/manifest.h"

#include <windows.h>

#include <pugixml.hpp>

#include <climits>
#include <cstdint>
#include <ctime>
#include <vector>

#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "update/extract_archive.h"
#include "update/md5.h"
#include "update/update_engine.h"

UpdateFileRecord::UpdateFileRecord() : m_nLength(0) {}
UpdateFileRecord::~UpdateFileRecord() = default;

namespace {

// Lengths and their sums are clamped rather than wrapped when they leave 32 bits.
int ClampToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int ParseManifestLength(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= static_cast<int64_t>(INT_MAX) + 1)
            value = value * 10 + (text[i] - '0');
    }
    return ClampToInt(negative ? -value : value);
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A step made only of dots and spaces: "." stays, anything with two dots or more climbs,
// since the file system trims trailing dots and spaces from names.
int StepDepthChange(const std::wstring& step)
{
    if (step.empty())
        return 0;
    int dots = 0;
    for (wchar_t c : step) {
        if (c == L'.')
            ++dots;
        else if (c != L' ')
            return 1;
    }
    return dots >= 2 ? -1 : 0;
}

bool ClimbsAbove(const std::wstring& relative)
{
    int depth = 0;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = start;
        while (end < relative.size() && !IsSeparator(relative[end]))
            ++end;
        depth += StepDepthChange(relative.substr(start, end - start));
        if (depth < 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::wstring FullPath(const std::wstring& path)
{
    DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(n + 1, L'\0');
    DWORD got = ::GetFullPathNameW(path.c_str(), n + 1, buffer.data(), nullptr);
    if (got == 0 || got > n)
        return std::wstring();
    return std::wstring(buffer.data(), got);
}

bool ResolvesInside(const std::wstring& fullTarget, const std::wstring& path)
{
    std::wstring full = FullPath(path);
    if (full.empty())
        return false;
    if (full == fullTarget)
        return true;
    std::wstring prefix = fullTarget;
    if (prefix.empty() || !IsSeparator(prefix.back()))
        prefix += L'\\';
    return full.compare(0, prefix.size(), prefix) == 0;
}

// The system-code-page form of a path for the narrow file calls, or empty text when that
// form would not name the same file (a character with no exact counterpart, which the
// conversion could otherwise map to a separator or a dot).
std::string ExactAnsiPath(const std::wstring& path)
{
    std::string narrow = WideToAnsi(path);
    if (AnsiToWide(narrow) != path)
        return std::string();
    return narrow;
}

std::string PathMd5(const std::wstring& path)
{
    std::string narrow = ExactAnsiPath(path);
    return narrow.empty() ? std::string() : FileMd5(narrow);
}

// Opening with read sharing fails for a file that someone holds open for writing: such a
// file counts as missing, like one that is not there.
bool OpensForSharedRead(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    return file.valid();
}

std::string EntryValue(const pugi::xml_node& entry, const char* name)
{
    return entry.child(name).first_child().value();
}

int CalendarSeconds()
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))));
}

}  // namespace

bool LeadsOutsideTarget(const std::wstring& targetDir, const std::wstring& dir,
                        const std::wstring& name)
{
    for (const std::wstring* part : {&dir, &name}) {
        if (!part->empty() && IsSeparator(part->front()))
            return true;
        if (part->find(L':') != std::wstring::npos)
            return true;
    }
    if (ClimbsAbove(dir) || ClimbsAbove(dir + name))
        return true;
    std::wstring fullTarget = FullPath(targetDir);
    if (fullTarget.empty())
        return true;
    std::wstring folderPath = targetDir + L"\\" + dir;
    return !ResolvesInside(fullTarget, folderPath) ||
           !ResolvesInside(fullTarget, folderPath + name);
}

void CUpdateEngine::FetchManifest(std::wstring strBaseUrl, std::wstring strTargetDir)
{
    std::wstring manifestPath = strTargetDir + L"\\update.xml";
    m_strManifestPathA = WideToAnsi(manifestPath);
    HttpDownload(1, strBaseUrl + L"/update.xml", manifestPath, std::wstring());
}

void CUpdateEngine::ApplyManifest(std::wstring strTargetDir)
{
    m_nTotalBytes = 0;

    std::vector<UpdateFileRecord> records;
    {
        pugi::xml_document document;
        document.load_file(m_strManifestPathA.c_str(), pugi::parse_default, pugi::encoding_utf8);
        pugi::xml_node root = document.child("UpdateFiles");
        for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
            std::string nameA = EntryValue(entry, "Name");
            std::string urlA = EntryValue(entry, "Url");
            std::wstring dir = Utf8ToWide(EntryValue(entry, "Dir"));
            std::string md5 = EntryValue(entry, "MD5");
            int length = ParseManifestLength(EntryValue(entry, "Length"));

            std::wstring name = Utf8ToWide(nameA);
            if (LeadsOutsideTarget(strTargetDir, dir, name))
                continue;

            UpdateFileRecord record;
            record.m_strDirPath = strTargetDir + L"\\" + dir;
            record.m_strFilePath = record.m_strDirPath + name;
            record.m_strUrl = Utf8ToWide(urlA + nameA);
            record.m_strName = name;
            record.m_nLength = length;
            record.m_strMd5 = md5;

            bool needed = !OpensForSharedRead(record.m_strFilePath) ||
                          PathMd5(record.m_strFilePath) != record.m_strMd5;
            if (!needed)
                continue;
            records.push_back(record);
            m_nTotalBytes = ClampToInt(static_cast<int64_t>(m_nTotalBytes) + record.m_nLength);
        }
    }

    m_nDoneBytes = 0;
    m_nStartTime = CalendarSeconds();
    for (const UpdateFileRecord& record : records) {
        std::wstring archivePath = record.m_strDirPath + L"temp.pak";
        if (HttpDownload(2, record.m_strUrl, archivePath, record.m_strName) != 0)
            break;  // the first failed download ends the run; its temp.pak stays as left

        std::string archiveA = ExactAnsiPath(archivePath);
        int extracted = archiveA.empty()
                            ? 1
                            : ExtractArchive(archiveA.c_str(), record.m_strDirPath.c_str(), nullptr);
        ::DeleteFileW(archivePath.c_str());

        std::wstring unpackedPath = record.m_strDirPath + record.m_strName + L".tmp";
        if (extracted != 0 || PathMd5(unpackedPath) != record.m_strMd5) {
            ::DeleteFileW(unpackedPath.c_str());
            continue;
        }
        // In use: the old file stays and the unpacked one stays beside it.
        ::MoveFileExW(unpackedPath.c_str(), record.m_strFilePath.c_str(), MOVEFILE_REPLACE_EXISTING);
    }

    if (m_onDone)
        m_onDone();
}
