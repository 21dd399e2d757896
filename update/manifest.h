// The update manifest's pieces that the file loop works with: one record per file to fetch,
// and the readings of an entry (its Length, whether its Dir and Name stay inside the target).
#pragma once

#include <string>

// One file that is missing or differs from its manifest entry.
class UpdateFileRecord {
public:
    UpdateFileRecord();
    ~UpdateFileRecord();

    std::wstring m_strUrl;       // Url followed by Name
    int m_nLength;               // the entry's Length, for the progress totals only
    std::wstring m_strFilePath;  // target folder, "\", Dir, Name
    std::wstring m_strName;      // Name: the reports' file name and the unpacked file's stem
    std::wstring m_strDirPath;   // target folder, "\", Dir: where temp.pak is placed and unpacked
    std::string m_strMd5;        // the entry's MD5, bytes as read
};

// A Length as the manifest holds it: leading white space, an optional sign, then the digits
// up to the first other character; 0 without digits. Values beyond 32 bits are clamped.
int ParseManifestLength(const std::string& text);

// True when the folder targetDir\dir or the file targetDir\dir+name would lie outside the
// target folder: dir or name beginning with a separator or holding ':', ".." steps that
// climb above the target at any point of the joined path, or a path that the file system
// resolves to somewhere else (a device name, for one).
bool LeadsOutsideTarget(const std::wstring& targetDir, const std::wstring& dir,
                        const std::wstring& name);
