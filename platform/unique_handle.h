// Move-only owners for Win32 handles, so each handle is released exactly once on every path.
#pragma once

#include <windows.h>

#include <utility>

// Owns one Win32 handle and closes it when the owner is destroyed or given another. The Traits
// type supplies the handle type, the value that means "nothing held" and the closing function.
// Every change of owner goes through release, which leaves the source empty, and every close goes
// through reset, so two owners do not close the same handle. Copying is deleted for the same
// reason.
template <typename Traits>
class UniqueResource {
public:
    using value_type = typename Traits::type;

    UniqueResource() noexcept : m_value(Traits::invalid()) {}
    explicit UniqueResource(value_type value) noexcept : m_value(value) {}
    ~UniqueResource() { reset(); }

    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        // Without this test a self-move would empty the object and lose track of the handle.
        if (this != &other)
            reset(other.release());
        return *this;
    }

    value_type get() const noexcept { return m_value; }
    bool valid() const noexcept { return m_value != Traits::invalid(); }
    explicit operator bool() const noexcept { return valid(); }

    value_type release() noexcept { return std::exchange(m_value, Traits::invalid()); }
    void reset(value_type value = Traits::invalid()) noexcept
    {
        // The new value is stored before the old one is closed. It must not be the handle already
        // held, which would be closed while still stored.
        value_type old = std::exchange(m_value, value);
        if (old != Traits::invalid())
            Traits::close(old);
    }
    // For out-parameters of creation calls; releases what was held.
    value_type* put() noexcept
    {
        reset();
        // Whatever the creation call writes here is owned from then on and is compared with
        // Traits::invalid() to tell whether it is a handle.
        return &m_value;
    }

private:
    value_type m_value;
};

// For calls that report failure as null. The result of CreateFileW needs FileHandleTraits instead,
// because INVALID_HANDLE_VALUE would count as a held handle here.
struct HandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::CloseHandle(h); }
};
// CreateFile and CreateToolhelp32Snapshot report failure as INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { ::CloseHandle(h); }
};
struct FindHandleTraits {
    using type = HANDLE;
    static type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(type h) noexcept { ::FindClose(h); }
};
struct HKeyTraits {
    using type = HKEY;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::RegCloseKey(h); }
};
struct ModuleTraits {
    using type = HMODULE;
    static type invalid() noexcept { return nullptr; }
    static void close(type h) noexcept { ::FreeLibrary(h); }
};

using UniqueHandle = UniqueResource<HandleTraits>;
using UniqueFileHandle = UniqueResource<FileHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueHKey = UniqueResource<HKeyTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
