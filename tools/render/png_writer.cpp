#include "png_writer.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <zlib.h>

namespace {

void PutU32(QByteArray& out, uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void PutChunk(QByteArray& out, const char* type, const QByteArray& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size()));
    PutU32(out, static_cast<uint32_t>(crc));
}

// Rows first..end-1, each after its filter byte (none), as raw deflate data. Every strip but
// the last ends on a byte boundary with a sync flush, so that the strips can be joined. Strips
// of a few rows keep every thread busy to the end at a small cost in size.
struct Strip {
    std::vector<Bytef> Deflated;
    uLong Adler = 1; // of the strip's filtered rows
    size_t Length = 0;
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

    void Deflate(const IndexedPicture& p, int first, int end, bool last, Strip& strip) {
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
    }

private:
    z_stream Stream{};
    bool Ready = false;
    std::vector<Bytef> Raw; // the strip's rows, each after its filter byte
};

// The zlib stream of the whole image: header, the strips in order, the Adler-32 of it all. The
// strips are the same whatever the number of threads, and so are the file's bytes.
QByteArray ImageData(const IndexedPicture& p, int threads) {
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
    std::vector<std::thread> running;
    for (int t = 1; t < std::min(threads, strips); ++t) {
        running.emplace_back(deflateStrips);
    }
    deflateStrips();
    for (std::thread& t : running) {
        t.join();
    }
    size_t total = 0;
    bool failed = outOfMemory;
    for (const Strip& part : parts) {
        failed = failed || part.Failed;
        total += part.Deflated.size();
    }
    if (failed) {
        throw std::bad_alloc();
    }
    QByteArray data;
    data.reserve(static_cast<qsizetype>(total + 6));
    data.append("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    uLong adler = 1;
    for (const Strip& part : parts) {
        data.append(reinterpret_cast<const char*>(part.Deflated.data()),
                    static_cast<qsizetype>(part.Deflated.size()));
        adler = adler32_combine(adler, part.Adler, static_cast<z_off_t>(part.Length));
    }
    PutU32(data, static_cast<uint32_t>(adler));
    return data;
}

// Plain ASCII goes into tEXt; anything else into iTXt as UTF-8.
void PutText(QByteArray& out, const QString& key, const QString& value) {
    QByteArray data = key.toLatin1();
    data.append('\0');
    bool ascii = true;
    for (QChar c : value) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        data.append(value.toLatin1());
        PutChunk(out, "tEXt", data);
        return;
    }
    data.append("\0\0\0\0", 4); // not compressed, no language, no translated keyword
    data.append(value.toUtf8());
    PutChunk(out, "iTXt", data);
}

} // namespace

QByteArray IndexedPng(const IndexedPicture& p, int threads) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutU32(header, static_cast<uint32_t>(p.Width));
    PutU32(header, static_cast<uint32_t>(p.Height));
    header.append("\x08\x03\x00\x00\x00", 5); // 8 bits, palette, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    QByteArray palette;
    for (uint32_t c : p.Palette) {
        const char rgb[3] = {char(c >> 16), char(c >> 8), char(c)};
        palette.append(rgb, 3);
    }
    PutChunk(out, "PLTE", palette);
    for (const auto& [key, value] : p.Texts) {
        PutText(out, key, value);
    }
    PutChunk(out, "IDAT", ImageData(p, threads));
    PutChunk(out, "IEND", QByteArray());
    return out;
}
