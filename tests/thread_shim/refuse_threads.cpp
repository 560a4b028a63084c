// Preloaded into a program under test, makes pthread_create fail with EAGAIN
// on demand, as it does when memory or the thread limit runs out. Read at
// every call, so a test switches it while the program runs:
//   ZEVLON_REFUSE_THREADS=N   of the calls made since it took this value,
//                             those after the first N are refused (0: all)
//   unset                     every call goes through
//   ZEVLON_REFUSED_THREADS_LOG=FILE   a line is appended for each refusal,
//                             so a test can tell that it was put to the test
// Threads that Qt starts for itself (its thread pool, which some image
// conversions wait for) always go through: a window test refuses the
// program's own threads, not the toolkit's.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

pthread_mutex_t countMutex = PTHREAD_MUTEX_INITIALIZER;
char countedValue[32];
long callsSinceValue = 0;

// Whether a caller a few frames up belongs to Qt.
bool StartedByQt() {
    void* frames[12];
    const int count = backtrace(frames, 12);
    for (int i = 1; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fname && std::strstr(info.dli_fname, "libQt6")) return true;
    }
    return false;
}

// backtrace loads the unwinder on its first call; not inside pthread_create.
__attribute__((constructor)) void LoadUnwinder() {
    void* frame[1];
    backtrace(frame, 1);
}

bool Refuse() {
    const char* value = std::getenv("ZEVLON_REFUSE_THREADS");
    if (!value || StartedByQt()) return false;
    pthread_mutex_lock(&countMutex);
    if (std::strncmp(value, countedValue, sizeof countedValue - 1) != 0) {
        std::strncpy(countedValue, value, sizeof countedValue - 1);
        callsSinceValue = 0;
    }
    const bool refuse = callsSinceValue++ >= std::atol(value);
    pthread_mutex_unlock(&countMutex);
    return refuse;
}

void LogRefusal() {
    const char* path = std::getenv("ZEVLON_REFUSED_THREADS_LOG");
    if (!path) return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    if (write(fd, "refused\n", 8) != 8) {
        // Nothing to report to: the test then sees too few lines.
    }
    close(fd);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    static const auto real = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    if (Refuse()) {
        LogRefusal();
        return EAGAIN;
    }
    return real(thread, attributes, start, argument);
}
