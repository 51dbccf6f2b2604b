#include "platform/picture/png_reading.h"

#include "engine/setting_rules.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <zlib.h>

namespace {

// libpng reports an error by a long jump out of its call; the reason is kept here first.
struct ReadState {
    const uint8_t* Data;
    std::size_t Size;
    std::size_t At; // the next byte to read
    char Error[200];
    char TextWarning[200]; // the first text chunk libpng could not read and dropped
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->Error, sizeof state->Error, "%s", message);
    png_longjmp(png, 1);
}

// libpng drops a text chunk it cannot read with a warning that starts with the chunk's type; the
// settings are in text chunks, so such a file is damaged. Other warnings change nothing we read.
void OnWarning(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    const bool text = std::strncmp(message, "tEXt: ", 6) == 0 ||
                      std::strncmp(message, "zTXt: ", 6) == 0 ||
                      std::strncmp(message, "iTXt: ", 6) == 0;
    if (text && state->TextWarning[0] == 0) {
        std::snprintf(state->TextWarning, sizeof state->TextWarning, "%s", message);
    }
}

void OnRead(png_structp png, png_bytep to, png_size_t size) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (size > state->Size - state->At) {
        png_error(png, "the file ends early");
    }
    std::memcpy(to, state->Data + state->At, size);
    state->At += size;
}

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

constexpr const char* EndsEarly = "the PNG cannot be read: the file ends early";

bool IsTextChunk(const uint8_t* type) {
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
           std::memcmp(type, "iTXt", 4) == 0;
}

// The chunk at byte at, as a message names it: its type, and a text chunk's keyword.
std::string ChunkName(const uint8_t* data, std::size_t at, uint32_t length) {
    const uint8_t* type = data + at + 4;
    const bool letters = std::all_of(
        type, type + 4, [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    std::string name = letters ? "its " + std::string(type, type + 4) + " chunk" : "a chunk";
    if (letters && IsTextChunk(type)) {
        const uint8_t* key = type + 4;
        const uint8_t* end = std::find(key, key + std::min<uint32_t>(length, 79), uint8_t{0});
        if (end != key && std::all_of(key, end, [](uint8_t c) { return c >= ' ' && c < 0x7F; })) {
            name += " \"" + std::string(key, end) + "\"";
        }
    }
    return name + " at byte " + std::to_string(at);
}

// libpng allocates a chunk's length before it reads the chunk: a length past the end of the file
// is refused here first, so that a short file never claims gigabytes. libpng would drop a text
// chunk whose checksum is wrong and read on, and the picture would lose a setting unsaid: every
// chunk's checksum is checked here. Empty when every chunk up to IEND is whole and sound.
std::string CheckChunks(const uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = BigEndian(data + at);
        if (length > size - at - 12) {
            return EndsEarly;
        }
        const uint8_t* type = data + at + 4;
        if (crc32_z(0, type, 4 + std::size_t(length)) != BigEndian(type + 4 + length)) {
            return "it is damaged (a chunk's checksum is wrong): " + ChunkName(data, at, length);
        }
        if (std::memcmp(type, "IEND", 4) == 0) {
            return {};
        }
        at += 12 + std::size_t(length);
    }
    return EndsEarly;
}

// tEXt and zTXt hold Latin-1; iTXt holds UTF-8.
std::string Utf8FromLatin1(const char* text, std::size_t length) {
    std::string utf8;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

void KeepTexts(png_structp png, png_infop info, PngContents& out) {
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
        const png_text& t = texts[i];
        const bool utf8 = t.compression == PNG_ITXT_COMPRESSION_NONE ||
                          t.compression == PNG_ITXT_COMPRESSION_zTXt;
        const std::size_t length = utf8 ? t.itxt_length : t.text_length;
        out.Texts[Utf8FromLatin1(t.key, std::strlen(t.key))] =
            utf8 ? std::string(t.text, length) : Utf8FromLatin1(t.text, length);
    }
}

enum class Outcome { Read, Unreadable, TooLarge, NotIndexed };

// Everything between the jump's setting and its landing is plain data or libpng's own, so no
// destructor is skipped when libpng jumps back here. The pixel buffer is sized before the rows
// are read, never while libpng runs. A PNG of another colour type is read no further than its
// header and the chunks before its image.
Outcome ReadWithLibpng(png_structp png, png_infop info, PngContents& out) {
    if (setjmp(png_jmpbuf(png))) {
        return Outcome::Unreadable;
    }
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    out.Width = int(std::min<png_uint_32>(width, 0x7FFFFFFF));
    out.Height = int(std::min<png_uint_32>(height, 0x7FFFFFFF));
    if (!IsUsableSize(width, height)) {
        return Outcome::TooLarge;
    }
    if (colorType != PNG_COLOR_TYPE_PALETTE) {
        return Outcome::NotIndexed;
    }
    png_colorp palette = nullptr;
    int colors = 0;
    if (png_get_PLTE(png, info, &palette, &colors) == 0) {
        return Outcome::NotIndexed;
    }
    out.Palette.resize(std::size_t(colors));
    for (int i = 0; i < colors; ++i) {
        out.Palette[std::size_t(i)] =
            uint32_t(palette[i].red) << 16 | uint32_t(palette[i].green) << 8 | palette[i].blue;
    }
    if (depth < 8) {
        png_set_packing(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.Pixels.resize(std::size_t(width) * height);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, out.Pixels.data() + std::size_t(y) * width, nullptr);
        }
    }
    png_read_end(png, info);
    return Outcome::Read;
}

// The reader's structures, freed however the reading ends.
struct Reader {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~Reader() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

} // namespace

std::string ReadPng(const uint8_t* data, std::size_t size, PngContents& png) {
    if (std::string why = CheckChunks(data, size); !why.empty()) {
        return why;
    }
    ReadState state{data, size, 8, {}, {}};
    Reader reader;
    reader.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    reader.Info = reader.Png ? png_create_info_struct(reader.Png) : nullptr;
    if (!reader.Info) {
        throw std::bad_alloc();
    }
    png_set_read_fn(reader.Png, &state, OnRead);
    png_set_sig_bytes(reader.Png, 8);
    // Our pictures' own limits are checked after the header; libpng's stand further out.
    png_set_user_limits(reader.Png, 0x7FFFFFFF, 0x7FFFFFFF);
    switch (ReadWithLibpng(reader.Png, reader.Info, png)) {
    case Outcome::Read:
        break;
    case Outcome::NotIndexed:
        png.Indexed = false;
        break;
    case Outcome::TooLarge:
        return SizeRefusal(png.Width, png.Height);
    case Outcome::Unreadable:
        return std::string("the PNG cannot be read: ") + state.Error;
    }
    KeepTexts(reader.Png, reader.Info, png);
    if (state.TextWarning[0] != 0) {
        return std::string("it is damaged (a text chunk cannot be read): ") + state.TextWarning;
    }
    return {};
}
