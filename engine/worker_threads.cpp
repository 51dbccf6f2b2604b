#include "worker_threads.h"

#include <atomic>
#include <new>
#include <system_error>

namespace {

std::atomic<int> LiveThreads{0};
std::atomic<int64_t> StartedThreads{0};

std::atomic<int64_t> Attempts{0};
std::atomic<int64_t> RefusedAttempt{0};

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
        Threads.emplace_back([work] {
            ++LiveThreads;
            work();
            --LiveThreads;
        });
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++StartedThreads;
    return true;
}

void WorkerThreads::JoinAll() {
    for (std::thread& thread : Threads) {
        thread.join();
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
