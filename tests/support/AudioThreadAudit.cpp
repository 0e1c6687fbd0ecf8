#include "AudioThreadAudit.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include <pthread.h>
#include <time.h>

// ThreadSanitizer brings operator new and delete of its own; in that build only the C
// allocation functions and lock waits are counted.
#if defined(__SANITIZE_THREAD__)
# define VEMO_AUDIT_ALLOCATIONS 0
#elif defined(__has_feature)
# if __has_feature(thread_sanitizer)
#  define VEMO_AUDIT_ALLOCATIONS 0
# endif
#endif
#ifndef VEMO_AUDIT_ALLOCATIONS
# define VEMO_AUDIT_ALLOCATIONS 1
#endif

namespace
{
std::size_t atLeastPointerAlignment (std::size_t a) { return a < sizeof (void*) ? sizeof (void*) : a; }

thread_local bool auditing = false;
thread_local std::int64_t allocations = 0;
thread_local std::int64_t frees = 0;
thread_local std::int64_t lockWaits = 0;
thread_local std::int64_t longestLockWaitNs = 0;

std::int64_t nowNs() noexcept
{
    timespec ts {};
    clock_gettime (CLOCK_MONOTONIC, &ts);
    return (std::int64_t) ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void count() noexcept
{
    if (auditing)
        ++allocations;
}

void countFree (const void* p) noexcept
{
    if (auditing && p != nullptr)
        ++frees;
}
} // namespace

// The binary also links with --wrap for the C allocation functions, which the
// framework's HeapBlock (AudioBuffer, MidiBuffer, Array) grows through. The operator
// new below counts itself and takes its memory from the real functions, so an
// allocation through new is counted once. free is wrapped too: the audio thread must not
// give back memory either (a large block goes back to the system, and that is slow).
extern "C"
{
    void* __real_malloc (std::size_t size);
    void* __real_calloc (std::size_t count, std::size_t size);
    void* __real_realloc (void* p, std::size_t size);
    int __real_posix_memalign (void** p, std::size_t alignment, std::size_t size);
    void* __real_aligned_alloc (std::size_t alignment, std::size_t size);
    void __real_free (void* p);

    void __wrap_free (void* p)
    {
        countFree (p);
        __real_free (p);
    }

    void* __wrap_malloc (std::size_t size)
    {
        count();
        return __real_malloc (size);
    }

    void* __wrap_calloc (std::size_t n, std::size_t size)
    {
        count();
        return __real_calloc (n, size);
    }

    // Even a shrinking realloc goes into the allocator and may move the block.
    void* __wrap_realloc (void* p, std::size_t size)
    {
        count();
        return __real_realloc (p, size);
    }

    int __wrap_posix_memalign (void** p, std::size_t alignment, std::size_t size)
    {
        count();
        return __real_posix_memalign (p, alignment, size);
    }

    void* __wrap_aligned_alloc (std::size_t alignment, std::size_t size)
    {
        count();
        return __real_aligned_alloc (alignment, size);
    }
}

namespace
{
void* allocate (std::size_t size)
{
    count();
    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    count();
    void* p = nullptr;
    if (__real_posix_memalign (&p, atLeastPointerAlignment (static_cast<std::size_t> (alignment)), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

#if VEMO_AUDIT_ALLOCATIONS
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif

// The binary links with --wrap=pthread_mutex_lock: every lock the program takes comes
// here first, and one that is held by another thread counts as a wait.
extern "C" int __real_pthread_mutex_lock (pthread_mutex_t* mutex);
extern "C" int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (auditing)
    {
        const int result = pthread_mutex_trylock (mutex);
        if (result != EBUSY)
            return result;
        ++lockWaits;
        const auto start = nowNs();
        const int locked = __real_pthread_mutex_lock (mutex);
        const auto waited = nowNs() - start;
        if (waited > longestLockWaitNs)
            longestLockWaitNs = waited;
        return locked;
    }
    return __real_pthread_mutex_lock (mutex);
}

namespace AudioThreadAudit
{
bool countsOperatorNew() noexcept { return VEMO_AUDIT_ALLOCATIONS != 0; }

Scope::Scope() : atStart { allocations, frees, lockWaits, 0 }
{
    longestLockWaitNs = 0;
    auditing = true;
}
Scope::~Scope() { auditing = false; }
Counts Scope::counts() const { return { allocations - atStart.allocations, frees - atStart.frees, lockWaits - atStart.lockWaits, longestLockWaitNs }; }
} // namespace AudioThreadAudit
