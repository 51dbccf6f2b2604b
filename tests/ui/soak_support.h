#pragma once

// What the soak and load tests measure: the memory the process holds, the image a child's
// view gives when the engine renders it with no window, and the Qt timer behind a SetTimer.

#include "engine/fractal_params.h"
#include "platform/test_seams.h"
#include "ui/my_mdi_child.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

struct MemoryUse {
    long HeapKiB = 0;     // allocated and not yet freed
    long ResidentKiB = 0; // pages of the process in memory
};
// Taken after freed memory has gone back to the system where the allocator can give it back.
MemoryUse MeasureMemory();
// Fails the test when the heap, or the resident memory where it means something, grew by
// more than allocator bookkeeping and Qt's caches may add once they are warm: far less than
// one child's image (tens of kilobytes) left behind in every cycle, or a few hundred bytes.
// Prints both figures.
void ExpectNoGrowth(const MemoryUse& before, const MemoryUse& after);

// The windows, device contexts, bitmaps, brushes, palettes, timers and local blocks the
// platform holds: the same counts of each, and a test failure naming those that differ.
bool SameObjects(const TestSeams::LiveObjects& a, const TestSeams::LiveObjects& b);
void ExpectSameObjects(const TestSeams::LiveObjects& now, const TestSeams::LiveObjects& before,
                       const char* when);

// The palette index of every pixel of the child's stored image, row by row (255 where a pixel
// holds no palette index).
std::vector<uint8_t> StoredIndices(const TMyMDIChild& child);
// The same for the child's window surface, over the stored image's size.
std::vector<uint8_t> WindowIndices(const TMyMDIChild& child);
// The size of the child's client area as its window has it now.
struct PixelSize {
    int Width;
    int Height;
};
PixelSize ClientSize(const TMyMDIChild& child);
// A view the test chose, rendered at a size it chose by the engine's plain recursion into
// memory, with the scale height / YExtent: nothing that Calculate wrote into a child goes in.
std::vector<uint8_t> EngineIndices(const FractalParams& view, PixelSize size);

// The Qt timer that a SetTimer started: every tick it delivers is counted, the real ones and
// those sent by Tick, which go the same way (a timer event to the object that owns the timer).
class PlatformTimer : public QObject {
public:
    // Runs `start` and finds the one timer it started; Found() is false when there is none.
    explicit PlatformTimer(const std::function<void()>& start);
    bool Found() const { return Host != nullptr; }
    int IntervalMilliseconds() const { return Interval; }
    bool StillRunning() const;
    // Delivers one tick now.
    void Tick();
    int Ticks() const { return Delivered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* Host = nullptr;
    int TimerId = 0;
    int Interval = 0;
    int Delivered = 0;
};
