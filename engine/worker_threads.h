#pragma once

// The threads the renderer and the picture writer start beside the calling thread. A thread the
// system will not give (the process's limit reached, no memory for its stack) is no failure:
// the work goes on with the threads that started, and always on the calling one, and gives the
// same result.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <pthread.h>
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

    std::vector<pthread_t> Threads;
};

// Threads kept for several pieces of work in turn, so that each piece does not start threads
// of its own: vortilux-render's rendering and then its PNG run on one crew. Its threads are
// started as WorkerThreads starts them, so a refused one makes the crew smaller.
class WorkerCrew {
public:
    // Starts up to size threads, which wait for work; or, given work, set to it as each starts.
    explicit WorkerCrew(int size, const std::function<void(int index)>& work = {});
    // Ends the threads once they are done with the work given them.
    ~WorkerCrew();
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    // How many threads started.
    int Size() const { return Started; }
    // Gives work(0) to work(Size() - 1) to the threads and returns at once; the work given before
    // must have been waited for.
    void Start(const std::function<void(int index)>& work);
    // Waits until every thread has returned from the work Start gave it.
    void Wait();

private:
    void Serve(int index);

    std::mutex Mutex;
    std::condition_variable Given;
    std::condition_variable Finished;
    std::function<void(int)> Work; // guarded by Mutex, as the rest but Started
    uint64_t Round = 0;            // how many times work was given
    int Returned = 0;              // threads done with the round's work
    bool Ending = false;
    int Started = 0;       // set once, before any caller asks
    WorkerThreads Threads; // last: joined before the rest goes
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
