#include "platform/picture/png_strips.h"

#include "engine/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void PutU32(Bytes& out, uint32_t v) {
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    Append(out, bytes, 4);
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    Append(out, type, 4);
    Append(out, data.data(), data.size());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // zlib takes a null buffer, as an empty vector's may be, for a request to start over.
    if (!data.empty()) {
        crc = crc32_z(crc, data.data(), data.size());
    }
    PutU32(out, static_cast<uint32_t>(crc));
}

// Rows first..end-1, each after its filter byte (none), as raw deflate data. Every strip but
// the last ends on a byte boundary with a sync flush, so that the strips can be joined. Strips
// of a few rows keep every thread busy to the end at a small cost in size.
struct Strip {
    std::vector<Bytef> Deflated;
    uLong Adler = 1; // of the strip's filtered rows
    size_t Length = 0;
    uLong Crc = 0; // of Deflated, for the chunk's CRC
    bool Failed = false;
};

// One thread's deflater, reset for every strip it takes rather than made again: its state is a
// few hundred kilobytes.
class StripDeflater {
public:
    StripDeflater() {
        Ready = deflateInit2(&Stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~StripDeflater() {
        if (Ready) {
            deflateEnd(&Stream);
        }
    }
    StripDeflater(const StripDeflater&) = delete;
    StripDeflater& operator=(const StripDeflater&) = delete;

    void Deflate(const IndexedPng& p, int first, int end, bool last, Strip& strip) {
        const size_t rowBytes = size_t(p.Width) + 1;
        Raw.resize(rowBytes * size_t(end - first));
        for (int y = first; y < end; ++y) {
            Bytef* row = Raw.data() + rowBytes * size_t(y - first);
            row[0] = 0;
            std::copy_n(p.Pixels + size_t(y) * size_t(p.Width), size_t(p.Width), row + 1);
        }
        strip.Length = Raw.size();
        strip.Adler = adler32_z(1, Raw.data(), Raw.size());
        if (!Ready || deflateReset(&Stream) != Z_OK) {
            strip.Failed = true;
            return;
        }
        // Room for the whole strip and the flush's few bytes in one call.
        strip.Deflated.resize(deflateBound(&Stream, uLong(Raw.size())) + 16);
        Stream.next_in = Raw.data();
        Stream.avail_in = static_cast<uInt>(Raw.size());
        Stream.next_out = strip.Deflated.data();
        Stream.avail_out = static_cast<uInt>(strip.Deflated.size());
        const int result = deflate(&Stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        strip.Failed = Stream.avail_in != 0 || (last ? result != Z_STREAM_END : result != Z_OK);
        strip.Deflated.resize(Stream.total_out);
        strip.Crc = crc32_z(0, strip.Deflated.data(), strip.Deflated.size());
    }

private:
    z_stream Stream{};
    bool Ready = false;
    std::vector<Bytef> Raw; // the strip's rows, each after its filter byte
};

constexpr int RowsPerStrip = 16;

// The strips of an image, deflated by whichever thread takes each next, and handed to the writer
// in order as each is done. The writer, waiting for a strip, deflates the next one nobody has
// taken.
class StripPipeline {
public:
    explicit StripPipeline(const IndexedPng& p)
        : Image(p), Count(std::max((p.Height + RowsPerStrip - 1) / RowsPerStrip, 1)),
          Parts(size_t(Count)), Done(new std::atomic<bool>[size_t(Count)]()) {}

    int Strips() const { return Count; }

    // A thread's share: strips until none is left, or until the writer gives up.
    void Deflate() {
        StripDeflater deflater;
        while (DeflateNext(deflater)) {
        }
    }

    // Strip s, deflated; after this the writer may take its bytes and free them.
    Strip& Await(int s) {
        while (!Done[size_t(s)].load(std::memory_order_acquire)) {
            if (!DeflateNext(WritersDeflater)) {
                Done[size_t(s)].wait(false, std::memory_order_acquire);
            }
        }
        return Parts[size_t(s)];
    }

    // No strip is started after this.
    void Abandon() { Abandoned.store(true, std::memory_order_relaxed); }

private:
    bool DeflateNext(StripDeflater& deflater) {
        if (Abandoned.load(std::memory_order_relaxed)) {
            return false;
        }
        const int s = Next++;
        if (s >= Count) {
            return false;
        }
        Strip& part = Parts[size_t(s)];
        try {
            deflater.Deflate(Image, s * RowsPerStrip,
                             std::min(Image.Height, (s + 1) * RowsPerStrip), s == Count - 1, part);
        } catch (const std::bad_alloc&) {
            part.Failed = true;
        }
        Done[size_t(s)].store(true, std::memory_order_release);
        Done[size_t(s)].notify_all();
        return true;
    }

    const IndexedPng& Image;
    const int Count;
    std::vector<Strip> Parts;
    std::unique_ptr<std::atomic<bool>[]> Done;
    std::atomic<int> Next{0};
    std::atomic<bool> Abandoned{false};
    StripDeflater WritersDeflater;
};

// The crew's threads deflate until the pipeline is done or abandoned, and are waited for
// however the writing ends.
class DeflatingCrew {
public:
    DeflatingCrew(StripPipeline& strips, int threads, WorkerCrew* crew) : Strips(strips) {
        // A thread the system refuses leaves its strips to the others and to the writer.
        if (crew != nullptr && crew->Size() > 0) {
            Crew = crew;
            Crew->Start([this](int) { Strips.Deflate(); });
        } else if (threads > 1) {
            Crew = &Own.emplace(std::min(threads, Strips.Strips()) - 1,
                                [this](int) { Strips.Deflate(); });
        }
    }
    ~DeflatingCrew() {
        Strips.Abandon();
        if (Crew != nullptr) {
            Crew->Wait();
        }
    }
    DeflatingCrew(const DeflatingCrew&) = delete;
    DeflatingCrew& operator=(const DeflatingCrew&) = delete;

private:
    StripPipeline& Strips;
    std::optional<WorkerCrew> Own;
    WorkerCrew* Crew = nullptr;
};

// The IDAT chunk of the whole image: its length (written last), the zlib stream's header, the
// strips in order, the Adler-32 of it all. Each strip's checksums are taken on its thread and
// combined here.
PngWritten PutImageData(PngOut& out, size_t lengthAt, StripPipeline& strips) {
    const uint8_t header[2] = {0x78, 0x01}; // deflate, 32 KiB window, fastest level
    Bytes start;
    PutU32(start, 0);
    Append(start, "IDAT", 4);
    Append(start, header, sizeof header);
    if (!out.Put(start.data(), start.size())) {
        return PngWritten::NotTaken;
    }
    uLong crc = crc32_z(0, start.data() + 4, start.size() - 4);
    uLong adler = 1;
    size_t length = sizeof header;
    for (int s = 0; s < strips.Strips(); ++s) {
        Strip& part = strips.Await(s);
        if (part.Failed) {
            return PngWritten::OutOfMemory;
        }
        if (!out.Put(part.Deflated.data(), part.Deflated.size())) {
            return PngWritten::NotTaken;
        }
        adler = adler32_combine(adler, part.Adler, static_cast<z_off_t>(part.Length));
        crc = crc32_combine(crc, part.Crc, static_cast<z_off_t>(part.Deflated.size()));
        length += part.Deflated.size();
        std::vector<Bytef>().swap(part.Deflated);
    }
    Bytes end;
    PutU32(end, static_cast<uint32_t>(adler));
    crc = crc32_z(crc, end.data(), 4);
    PutU32(end, static_cast<uint32_t>(crc));
    Bytes lengthBytes;
    PutU32(lengthBytes, static_cast<uint32_t>(length + 4));
    if (!out.Put(end.data(), end.size()) ||
        !out.PutAt(lengthAt, lengthBytes.data(), lengthBytes.size())) {
        return PngWritten::NotTaken;
    }
    return PngWritten::Whole;
}

// Plain ASCII goes into tEXt; anything else into iTXt as UTF-8.
void PutText(Bytes& out, const std::string& key, const std::string& value) {
    Bytes data(key.begin(), key.end());
    data.push_back(0);
    const bool ascii =
        std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        data.insert(data.end(), 4, 0); // not compressed, no language, no translated keyword
    }
    Append(data, value.data(), value.size());
    PutChunk(out, ascii ? "tEXt" : "iTXt", data);
}

// The chunks before the image data.
Bytes Head(const IndexedPng& p) {
    Bytes out;
    Append(out, "\x89PNG\r\n\x1a\n", 8);
    Bytes header;
    PutU32(header, static_cast<uint32_t>(p.Width));
    PutU32(header, static_cast<uint32_t>(p.Height));
    // 8 bits, palette, deflate, no filter, no interlace
    const uint8_t kind[5] = {8, 3, 0, 0, 0};
    Append(header, kind, 5);
    PutChunk(out, "IHDR", header);
    Bytes palette;
    for (uint32_t c : p.Palette) {
        const uint8_t rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        Append(palette, rgb, 3);
    }
    PutChunk(out, "PLTE", palette);
    for (const auto& [key, value] : p.Texts) {
        PutText(out, key, value);
    }
    return out;
}

class MemoryOut final : public PngOut {
public:
    explicit MemoryOut(Bytes& bytes) : Out(bytes) {}
    bool Put(const uint8_t* data, size_t size) override {
        try {
            Append(Out, data, size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    bool PutAt(size_t offset, const uint8_t* data, size_t size) override {
        std::copy_n(data, size, Out.begin() + static_cast<std::ptrdiff_t>(offset));
        return true;
    }

private:
    Bytes& Out;
};

} // namespace

PngWritten WriteIndexedPng(const IndexedPng& p, int threads, PngOut& out, WorkerCrew* crew) {
    try {
        const Bytes head = Head(p);
        if (!out.Put(head.data(), head.size())) {
            return PngWritten::NotTaken;
        }
        StripPipeline strips(p);
        PngWritten written = PngWritten::Whole;
        {
            const DeflatingCrew deflating(strips, threads, crew);
            written = PutImageData(out, head.size(), strips);
        }
        if (written != PngWritten::Whole) {
            return written;
        }
        Bytes end;
        PutChunk(end, "IEND", Bytes());
        return out.Put(end.data(), end.size()) ? PngWritten::Whole : PngWritten::NotTaken;
    } catch (const std::bad_alloc&) {
        return PngWritten::OutOfMemory;
    }
}

bool EncodeIndexedPng(const IndexedPng& p, int threads, std::vector<uint8_t>& png,
                      WorkerCrew* crew) {
    Bytes out;
    MemoryOut memory(out);
    if (WriteIndexedPng(p, threads, memory, crew) != PngWritten::Whole) {
        return false;
    }
    png = std::move(out);
    return true;
}
