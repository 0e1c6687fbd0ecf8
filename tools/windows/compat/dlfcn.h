#pragma once
// The few dlopen() calls of the headless host's module loaders, on Windows: the same
// code then loads a CLAP module there and under Wine. Paths are UTF-8 as on Linux;
// only the calls the loaders make are provided.
#ifndef _WIN32
# error "This header stands in for <dlfcn.h> on Windows only"
#endif

#ifndef NOMINMAX
# define NOMINMAX
#endif
#include <windows.h>

#include <stdio.h>

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_LOCAL 0x0
#define RTLD_GLOBAL 0x100

namespace vemo_dlfcn
{
inline char* lastError()
{
    static thread_local char text[512] = {};
    return text;
}

inline void setError (const char* what)
{
    const DWORD code = GetLastError();
    char message[400] = {};
    FormatMessageA (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                    message, (DWORD) sizeof (message), nullptr);
    snprintf (lastError(), 512, "%s (error %lu) %s", what, (unsigned long) code, message);
}
} // namespace vemo_dlfcn

inline void* dlopen (const char* utf8Path, int)
{
    vemo_dlfcn::lastError()[0] = 0;
    const int length = MultiByteToWideChar (CP_UTF8, 0, utf8Path, -1, nullptr, 0);
    if (length <= 0)
    {
        vemo_dlfcn::setError ("invalid path");
        return nullptr;
    }

    wchar_t* wide = new wchar_t[(size_t) length];
    MultiByteToWideChar (CP_UTF8, 0, utf8Path, -1, wide, length);
    // Let the module's own folder be searched for anything it loads in turn.
    HMODULE module = LoadLibraryExW (wide, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    delete[] wide;

    if (module == nullptr)
        vemo_dlfcn::setError ("LoadLibrary failed");
    return reinterpret_cast<void*> (module);
}

inline void* dlsym (void* handle, const char* name)
{
    auto* address = reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name));
    if (address == nullptr)
        vemo_dlfcn::setError ("GetProcAddress failed");
    return address;
}

inline int dlclose (void* handle)
{
    return FreeLibrary (static_cast<HMODULE> (handle)) ? 0 : -1;
}

inline char* dlerror()
{
    char* text = vemo_dlfcn::lastError();
    return text[0] != 0 ? text : nullptr;
}
