#include "worker_threads.h"

#include <atomic>
#include <memory>
#include <new>

namespace {

std::atomic<int> LiveThreads{0};
std::atomic<int64_t> StartedThreads{0};

std::atomic<int64_t> Attempts{0};
std::atomic<int64_t> RefusedAttempt{0};

// A worker's stack. The default (the stack limit, often 8 MiB) is too large for glibc to keep
// a dozen freed stacks for the next rendering (it keeps 40 MiB), so every rendering mapped
// fresh ones and unmapped them after, each unmapping flushing every core's address cache. The
// workers' deepest use is the subdivision's recursion and MPFR's temporaries, tens of KiB.
constexpr size_t WorkerStackBytes = size_t{1} << 20;

void* RunBody(void* body) {
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(body));
    (*work)();
    return nullptr;
}

bool RefusedByTest() {
    const int64_t attempt = ++Attempts;
    return attempt == RefusedAttempt.load();
}

} // namespace

int WorkerThreads::StartUpTo(int count, const std::function<void(int)>& work) {
    int started = 0;
    while (started < count && TryStart([work, index = started] { work(index); })) {
        ++started;
    }
    return started;
}

bool WorkerThreads::TryStart(const std::function<void()>& work) {
    if (RefusedByTest()) {
        return false;
    }
    try {
        // Room first, so that no thread is started that the vector then fails to hold.
        Threads.reserve(Threads.size() + 1);
        auto body = std::make_unique<std::function<void()>>([work] {
            ++LiveThreads;
            work();
            --LiveThreads;
        });
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) {
            return false;
        }
        pthread_attr_setstacksize(&attributes, WorkerStackBytes);
        pthread_t thread;
        const int error = pthread_create(&thread, &attributes, RunBody, body.get());
        pthread_attr_destroy(&attributes);
        if (error != 0) {
            return false;
        }
        static_cast<void>(body.release()); // the thread owns it now
        Threads.push_back(thread);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++StartedThreads;
    return true;
}

void WorkerThreads::JoinAll() {
    for (const pthread_t thread : Threads) {
        pthread_join(thread, nullptr);
    }
    Threads.clear();
}

WorkerCrew::WorkerCrew(int size, const std::function<void(int)>& work) {
    if (work) {
        Work = work;
        Round = 1;
    }
    const int started = Threads.StartUpTo(size, [this](int index) { Serve(index); });
    std::lock_guard lock(Mutex);
    Started = started;
}

WorkerCrew::~WorkerCrew() {
    {
        std::lock_guard lock(Mutex);
        Ending = true;
    }
    Given.notify_all();
    Threads.JoinAll();
}

void WorkerCrew::Start(const std::function<void(int)>& work) {
    {
        std::lock_guard lock(Mutex);
        Work = work;
        Returned = 0;
        ++Round;
    }
    Given.notify_all();
}

void WorkerCrew::Wait() {
    std::unique_lock lock(Mutex);
    Finished.wait(lock, [this] { return Returned == Started; });
}

void WorkerCrew::Serve(int index) {
    uint64_t done = 0;
    for (;;) {
        std::function<void(int)> work;
        {
            std::unique_lock lock(Mutex);
            Given.wait(lock, [this, done] { return Round != done || Ending; });
            if (Round == done) {
                return;
            }
            done = Round;
            work = Work;
        }
        work(index);
        {
            std::lock_guard lock(Mutex);
            ++Returned;
        }
        Finished.notify_all();
    }
}

WorkerThreadCounts CountWorkerThreads() {
    return {LiveThreads.load(), StartedThreads.load()};
}

void ThreadSeams::RefuseThreadStart(int64_t attempt) {
    RefusedAttempt = 0;
    Attempts = 0;
    RefusedAttempt = attempt;
}

int64_t ThreadSeams::ThreadStartAttempts() {
    return Attempts.load();
}
