#include "platform/picture/png_strips.h"

#include "engine/worker_threads.h"

#include <algorithm>
#include <atomic>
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

// The IDAT chunk of the whole image, appended to out: the zlib stream's header, the strips in
// order, the Adler-32 of it all. The strips are the same whatever the number of threads, and so
// are the file's bytes. Each strip's checksums are taken on its thread and combined here.
void PutImageData(Bytes& out, const IndexedPng& p, int threads, WorkerCrew* crew) {
    constexpr int RowsPerStrip = 16;
    const int strips = std::max((p.Height + RowsPerStrip - 1) / RowsPerStrip, 1);
    std::vector<Strip> parts(static_cast<size_t>(strips));
    std::atomic<int> next{0};
    std::atomic<bool> outOfMemory{false};
    const auto deflateStrips = [&] {
        try {
            StripDeflater deflater;
            for (int s = next++; s < strips; s = next++) {
                deflater.Deflate(p, s * RowsPerStrip, std::min(p.Height, (s + 1) * RowsPerStrip),
                                 s == strips - 1, parts[size_t(s)]);
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    // The strips of a thread the system refuses fall to the others; threads of its own leave
    // their share to this one too.
    std::optional<WorkerCrew> own;
    if (crew != nullptr && crew->Size() > 0) {
        crew->Start([&](int) { deflateStrips(); });
    } else {
        crew = &own.emplace(std::min(threads, strips) - 1, [&](int) { deflateStrips(); });
        deflateStrips();
    }
    crew->Wait();
    size_t total = 0;
    bool failed = outOfMemory;
    for (const Strip& part : parts) {
        failed = failed || part.Failed;
        total += part.Deflated.size();
    }
    if (failed) {
        throw std::bad_alloc();
    }
    const uint8_t header[2] = {0x78, 0x01}; // deflate, 32 KiB window, fastest level
    out.reserve(out.size() + 16 + total);
    PutU32(out, static_cast<uint32_t>(sizeof header + total + 4));
    const size_t crcFrom = out.size();
    Append(out, "IDAT", 4);
    Append(out, header, sizeof header);
    uLong crc = crc32_z(0, out.data() + crcFrom, out.size() - crcFrom);
    uLong adler = 1;
    for (const Strip& part : parts) {
        Append(out, part.Deflated.data(), part.Deflated.size());
        adler = adler32_combine(adler, part.Adler, static_cast<z_off_t>(part.Length));
        crc = crc32_combine(crc, part.Crc, static_cast<z_off_t>(part.Deflated.size()));
    }
    const size_t adlerAt = out.size();
    PutU32(out, static_cast<uint32_t>(adler));
    crc = crc32_z(crc, out.data() + adlerAt, 4);
    PutU32(out, static_cast<uint32_t>(crc));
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

} // namespace

bool EncodeIndexedPng(const IndexedPng& p, int threads, std::vector<uint8_t>& png,
                      WorkerCrew* crew) {
    try {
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
        PutImageData(out, p, threads, crew);
        PutChunk(out, "IEND", Bytes());
        png = std::move(out);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
