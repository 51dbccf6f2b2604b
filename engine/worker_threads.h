#pragma once

// The threads the renderer and the picture writer start beside the calling thread. A thread the
// system will not give (the process's limit reached, no memory for its stack) is no failure:
// the work goes on with the threads that started, and always on the calling one, and gives the
// same result.

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class WorkerThreads {
public:
    WorkerThreads() = default;
    // Joins every thread still running.
    ~WorkerThreads() { JoinAll(); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts threads running work(0), work(1), ... until count are running or the system
    // refuses one; returns how many started.
    int StartUpTo(int count, const std::function<void(int index)>& work);
    // Waits until every thread started has ended.
    void JoinAll();

private:
    bool TryStart(const std::function<void()>& work);

    std::vector<std::thread> Threads;
};

// The threads of every WorkerThreads in the process: those running their work now, and all
// started so far.
struct WorkerThreadCounts {
    int Live = 0;
    int64_t Started = 0;
};
WorkerThreadCounts CountWorkerThreads();

namespace ThreadSeams {
// From now on, the attempt-th try to start a thread (1: the next) is refused as the system
// refuses one; 0 refuses none.
void RefuseThreadStart(int64_t attempt);
// The tries made since RefuseThreadStart was last called.
int64_t ThreadStartAttempts();
} // namespace ThreadSeams
