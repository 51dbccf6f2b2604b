/*
 * Gives soak tests two kinds of evidence: what the process holds, and whether an image or a timer
 * is as it should be. Memory is read as a before and after pair and compared within margins, while
 * object counts must match exactly. Images from a child's bitmap, its window and a fresh engine
 * rendering all become flat lists of palette indices in the same row order, so a test can compare
 * them with ==. The timer helper finds a timer by listing the application's timers around a call,
 * then counts its ticks through an event filter.
 */
#include "tests/ui/soak_support.h"

#include "engine/complex_function.h"
#include "engine/deep_plane_view.h"
#include "engine/draw_block_plain.h"
#include "engine/index_image.h"
#include "platform/test_seams.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro above, Clang answers through __has_feature. That test is nested because a
// preprocessor without __has_feature could not parse the call.
#define VORTILUX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTILUX_ASAN 1
#endif
#endif

#ifdef VORTILUX_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts resident pages, not bytes: 5000 pages of 4096 bytes give
    // 5000 * 4 = 20000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKiB() {
#ifdef VORTILUX_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps directly, as it does large ones, are counted in hblkhd and not in
    // uordblks, so both are needed to see big images.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

uint8_t IndexOf(COLORREF value) {
    // A high byte of 1 marks a palette index in the low word: 0x0100004D gives 77, while a plain
    // colour such as 0x00FFFFFF gives 255.
    return value >> 24 == 1 ? static_cast<uint8_t>(value & 0xFFFF) : 255;
}

using TimerList = std::vector<std::pair<QObject*, QAbstractEventDispatcher::TimerInfo>>;

// Every Qt timer of the objects the application owns, where the platform keeps its timers.
TimerList ApplicationTimers() {
    TimerList timers;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return timers;
    }
    // Only direct children of the application object are asked; a timer owned by a deeper object
    // is not found.
    for (QObject* object : QCoreApplication::instance()->children()) {
        for (const QAbstractEventDispatcher::TimerInfo& info :
             dispatcher->registeredTimers(object)) {
            timers.emplace_back(object, info);
        }
    }
    return timers;
}

} // namespace

MemoryUse MeasureMemory() {
    malloc_trim(0);
    return {HeapKiB(), ResidentKiB()};
}

void ExpectNoGrowth(const MemoryUse& before, const MemoryUse& after) {
    // Over 500 cycles this allows about 262 bytes a cycle (131072 / 500).
    constexpr long HeapMarginKiB = 128;
    std::printf("memory before: heap %ld KiB, resident %ld KiB\n"
                "memory after:  heap %ld KiB, resident %ld KiB\n",
                before.HeapKiB, before.ResidentKiB, after.HeapKiB, after.ResidentKiB);
    ::testing::Test::RecordProperty("HeapKiBBefore", static_cast<int>(before.HeapKiB));
    ::testing::Test::RecordProperty("HeapKiBAfter", static_cast<int>(after.HeapKiB));
    ::testing::Test::RecordProperty("ResidentKiBBefore", static_cast<int>(before.ResidentKiB));
    ::testing::Test::RecordProperty("ResidentKiBAfter", static_cast<int>(after.ResidentKiB));
    EXPECT_LE(after.HeapKiB, before.HeapKiB + HeapMarginKiB) << "the heap grew";
#ifndef VORTILUX_ASAN
    // AddressSanitizer keeps freed memory in quarantine on purpose: there only the heap counts.
    constexpr long ResidentMarginKiB = 1024;
    EXPECT_LE(after.ResidentKiB, before.ResidentKiB + ResidentMarginKiB) << "resident memory grew";
#endif
}

// Raises no test failure itself, so a loop can call it each cycle and report only on a mismatch.
// Keep its counts in step with ExpectSameObjects.
bool SameObjects(const TestSeams::LiveObjects& a, const TestSeams::LiveObjects& b) {
    return a.Windows == b.Windows && a.DeviceContexts == b.DeviceContexts &&
           a.Bitmaps == b.Bitmaps && a.Brushes == b.Brushes && a.Palettes == b.Palettes &&
           a.Timers == b.Timers && a.LocalBlocks == b.LocalBlocks;
}

void ExpectSameObjects(const TestSeams::LiveObjects& now, const TestSeams::LiveObjects& before,
                       const char* when) {
    EXPECT_EQ(now.Windows, before.Windows) << "windows " << when;
    EXPECT_EQ(now.DeviceContexts, before.DeviceContexts) << "device contexts " << when;
    EXPECT_EQ(now.Bitmaps, before.Bitmaps) << "bitmaps " << when;
    EXPECT_EQ(now.Brushes, before.Brushes) << "brushes " << when;
    EXPECT_EQ(now.Palettes, before.Palettes) << "palettes " << when;
    EXPECT_EQ(now.Timers, before.Timers) << "timers " << when;
    EXPECT_EQ(now.LocalBlocks, before.LocalBlocks) << "local blocks " << when;
}

std::vector<uint8_t> StoredIndices(const TMyMDIChild& child) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < child.ImageHeight; ++y) {
        for (int x = 0; x < child.ImageWidth; ++x) {
            indices.push_back(IndexOf(TestSeams::BitmapDeviceValue(child.ImageBitmap, x, y)));
        }
    }
    return indices;
}

std::vector<uint8_t> WindowIndices(const TMyMDIChild& child) {
    std::vector<uint8_t> indices;
    for (int y = 0; y < child.ImageHeight; ++y) {
        for (int x = 0; x < child.ImageWidth; ++x) {
            indices.push_back(IndexOf(TestSeams::SurfaceDeviceValue(child.HWindow, x, y)));
        }
    }
    return indices;
}

PixelSize ClientSize(const TMyMDIChild& child) {
    RECT client;
    GetClientRect(child.HWindow, &client);
    return {client.right - client.left, client.bottom - client.top};
}

std::vector<uint8_t> EngineIndices(const FractalParams& view, PixelSize size) {
    IndexImage image(static_cast<int16_t>(size.Width), static_cast<int16_t>(size.Height));
    IndexImageSink sink(image);
    // A deep view counts its pixels in full, as every rendering of it does.
    const std::unique_ptr<DeepPointColors> deep =
        DeepColorsFor(view, size.Width, size.Height, [] { return false; });
    RenderContext context = RenderContextFor(view, static_cast<int16_t>(size.Height), deep.get());
    // The last two arguments are the far corner, inclusive, hence the - 1: a 300 x 200 image ends
    // at 299, 199. The deep colours stay owned here until drawing is done, since the context is
    // given only a raw pointer.
    DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(size.Width - 1),
                   static_cast<int16_t>(size.Height - 1));
    return {image.Pixels.begin(), image.Pixels.end()};
}

PlatformTimer::PlatformTimer(const std::function<void()>& start) {
    const TimerList before = ApplicationTimers();
    start();
    const TimerList after = ApplicationTimers();
    TimerList started;
    for (const auto& timer : after) {
        bool old = false;
        for (const auto& earlier : before) {
            old = old ||
                  (earlier.first == timer.first && earlier.second.timerId == timer.second.timerId);
        }
        if (!old) {
            started.push_back(timer);
        }
    }
    // Two or more new timers are as ambiguous as none: Host stays null and Found() is false.
    if (started.size() != 1) {
        return;
    }
    Host = started.front().first;
    TimerId = started.front().second.timerId;
    Interval = started.front().second.interval;
    Host->installEventFilter(this);
}

bool PlatformTimer::StillRunning() const {
    for (const auto& timer : ApplicationTimers()) {
        if (timer.first == Host && timer.second.timerId == TimerId) {
            return true;
        }
    }
    return false;
}

// Needs Found() to be true and Host still alive. sendEvent delivers at once, so the filter has
// counted the tick before this returns.
void PlatformTimer::Tick() {
    QTimerEvent event(TimerId);
    QCoreApplication::sendEvent(Host, &event);
}

bool PlatformTimer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Host && event->type() == QEvent::Timer &&
        static_cast<QTimerEvent*>(event)->timerId() == TimerId) {
        ++Delivered;
    }
    // False passes the event on to Host; true would swallow the tick, and the timer's own work
    // would not run.
    return false;
}
