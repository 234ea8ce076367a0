#include "file_io/temp_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fileio {

namespace {

// Slots live in chunks that are never freed, so a signal handler can walk
// them at any moment; a slot holds a heap copy of the name, swapped in and
// out atomically.
constexpr std::size_t kChunkSlots = 256;

struct Chunk {
    std::atomic<char*> names[kChunkSlots] = {};
    std::atomic<pid_t> owners[kChunkSlots] = {};  // a child after fork leaves its parent's files alone
    std::atomic<Chunk*> next{nullptr};
};

Chunk g_first;
std::mutex g_claim;  // between threads registering; the handler never takes it

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

void OnSignal(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    TempRegistry::RemoveAll();
    errno = saved;
    for (std::size_t i = 0; i < 3; ++i) {
        if (kSignals[i] != signal) continue;
        const struct sigaction& previous = g_previous[i];
        if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(signal, info, context);
            return;
        }
        if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
    }
    // End as the signal would have ended the process; it is delivered
    // again once this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void InstallHandlers() {
    for (std::size_t i = 0; i < 3; ++i) {
        struct sigaction current {};
        sigaction(kSignals[i], nullptr, &current);
        g_previous[i] = current;
        // An ignored signal (nohup) stays ignored.
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        struct sigaction ours {};
        ours.sa_sigaction = OnSignal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        for (const int s : kSignals) sigaddset(&ours.sa_mask, s);
        sigaction(kSignals[i], &ours, nullptr);
    }
}

}  // namespace

TempRegistry::TempRegistry() {
    InstallHandlers();
}

TempRegistry& TempRegistry::Instance() {
    static TempRegistry registry;
    return registry;
}

int TempRegistry::CreateRegistered(std::string& name, Slot& slot) {
    char* copy = strdup(name.c_str());
    if (copy == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    {
        const std::lock_guard<std::mutex> lock(g_claim);
        slot = 0;
        Chunk* chunk = &g_first;
        for (;;) {
            std::size_t i = 0;
            while (i < kChunkSlots && chunk->names[i].load() != nullptr) ++i;
            if (i < kChunkSlots) {
                chunk->owners[i].store(getpid());
                chunk->names[i].store(copy);
                slot += i;
                break;
            }
            slot += kChunkSlots;
            if (chunk->next.load() == nullptr) chunk->next.store(new Chunk);
            chunk = chunk->next.load();
        }
    }
    const int fd = mkostemp(copy, O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        Release(slot);
        slot = kNoSlot;
        errno = error;
        return -1;
    }
    name = copy;
    return fd;
}

void TempRegistry::Release(Slot slot) {
    if (slot == kNoSlot) return;
    Chunk* chunk = &g_first;
    for (; slot >= kChunkSlots; slot -= kChunkSlots) chunk = chunk->next.load();
    std::free(chunk->names[slot].exchange(nullptr));
}

void TempRegistry::RemoveAll() {
    const pid_t self = getpid();
    for (Chunk* chunk = &g_first; chunk != nullptr; chunk = chunk->next.load())
        for (std::size_t i = 0; i < kChunkSlots; ++i)
            if (const char* path = chunk->names[i].load(); path != nullptr && chunk->owners[i].load() == self)
                unlink(path);
}

}  // namespace fileio
