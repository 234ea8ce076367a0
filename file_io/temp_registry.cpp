#include "file_io/temp_registry.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace lcdsim::fileio {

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

std::atomic<bool> g_handlersWanted{true};
std::atomic<bool> g_installed{false};

void OnSignal(int signal, siginfo_t* info, void* context);

struct sigaction OurAction() {
    struct sigaction ours {};
    ours.sa_sigaction = OnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (const int s : kSignals) sigaddset(&ours.sa_mask, s);
    return ours;
}

// Removes the files, then hands the signal on as if this handler had never
// been there: the earlier disposition is put back and the signal raised
// again and let through, so the kernel delivers it with that disposition's
// own flags (SA_RESETHAND, SA_SIGINFO, SA_NODEFER) and mask, or ends the
// process as its default does. Should the earlier handler return, this one
// goes back in front of what is then in place (SIG_DFL after SA_RESETHAND).
void OnSignal(int signal, siginfo_t*, void*) {
    const int saved = errno;
    TempRegistry::RemoveAll();
    for (std::size_t i = 0; i < 3; ++i) {
        if (kSignals[i] != signal) continue;
        sigaction(signal, &g_previous[i], nullptr);
        sigset_t just;
        sigemptyset(&just);
        sigaddset(&just, signal);
        raise(signal);
        pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
        // Back here only when the earlier disposition let the process live.
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_IGN) {
            g_previous[i] = now;
            const struct sigaction ours = OurAction();
            sigaction(signal, &ours, nullptr);
        }
    }
    errno = saved;
}

void InstallHandlers() {
    if (!g_handlersWanted.load()) return;
    for (std::size_t i = 0; i < 3; ++i) {
        struct sigaction current {};
        sigaction(kSignals[i], nullptr, &current);
        g_previous[i] = current;
        // An ignored signal (nohup) stays ignored.
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        const struct sigaction ours = OurAction();
        sigaction(kSignals[i], &ours, nullptr);
    }
    g_installed.store(true);
}

}  // namespace

TempRegistry::TempRegistry() {
    InstallHandlers();
}

void TempRegistry::DisableSignalHandlers() {
    g_handlersWanted.store(false);
    if (!g_installed.exchange(false)) return;
    // Put back what was there, where ours is still in place.
    for (std::size_t i = 0; i < 3; ++i) {
        struct sigaction current {};
        sigaction(kSignals[i], nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnSignal)
            sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

TempRegistry& TempRegistry::Instance() {
    static TempRegistry registry;
    return registry;
}

TempRegistry::Slot TempRegistry::Register(char* path) {
    const std::lock_guard<std::mutex> lock(g_claim);
    Slot slot = 0;
    for (Chunk* chunk = &g_first;; chunk = chunk->next.load()) {
        std::size_t i = 0;
        while (i < kChunkSlots && chunk->names[i].load() != nullptr) ++i;
        if (i < kChunkSlots) {
            chunk->owners[i].store(getpid());
            chunk->names[i].store(path);
            return slot + i;
        }
        slot += kChunkSlots;
        if (chunk->next.load() == nullptr) chunk->next.store(new Chunk);
    }
}

int TempRegistry::CreateRegistered(std::string& name, mode_t mode, Slot& slot) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t x = name.size() - 6;
    // The three signals wait from the creation to the registration, so a
    // file is never left unregistered, and a name another process took is
    // never unlinked as ours.
    sigset_t held, old;
    sigemptyset(&held);
    for (const int s : kSignals) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &old);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::uint64_t random = 0;
        if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            random = static_cast<std::uint64_t>(getpid()) * 2654435761u + static_cast<std::uint64_t>(attempt) * 40503u +
                     static_cast<std::uint64_t>(time(nullptr));
        for (std::size_t i = 0; i < 6; ++i, random /= 62) name[x + i] = kLetters[random % 62];
        // Created with the mode a new file gets, so the umask and the
        // directory's default ACL apply as they would to any new file.
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    const int error = errno;
    slot = kNoSlot;
    if (fd >= 0) {
        char* copy = strdup(name.c_str());
        if (copy == nullptr) {
            unlink(name.c_str());
            close(fd);
            fd = -1;
        } else {
            slot = Register(copy);
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = fd >= 0 ? 0 : (error != 0 ? error : ENOMEM);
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
