/*
 * Converts between a picture's settings and the text chunks of its PNG. Writing and reading both
 * walk the table from SettingTexts, so a setting's key, writer and reader stay together there.
 * Reading stops at the first setting that fails and gives its reason.
 */
#include "platform/picture/picture_text.h"

#include "engine/setting_rules.h"

namespace {

// The first reason a setting's chunk gives, or none.
std::string ReadSetting(const SettingText& setting,
                        const std::map<std::string, std::string>& chunks, int width, int height,
                        PictureSettings& settings) {
    const auto found = chunks.find(setting.Key);
    const std::string key = std::string("its ") + setting.Key;
    if (found == chunks.end()) {
        return key + " is missing";
    }
    PictureSize size;
    if (!setting.Read(found->second, settings, size)) {
        return key + " is not " + setting.Expected;
    }
    // Compares characters, not pointers. A Size read as 800 by 600 in an image of 640 by 480 is
    // refused here.
    if (setting.Key == std::string_view("Size") && (size.Width != width || size.Height != height)) {
        return key + " is " + found->second + ", but the image is " + std::to_string(width) + "x" +
               std::to_string(height);
    }
    return {};
}

} // namespace

// One key is enough, so a damaged picture is told which setting is missing instead of being called
// foreign.
bool HoldsViewSettings(const std::map<std::string, std::string>& chunks) {
    for (const SettingText& setting : SettingTexts()) {
        if (chunks.count(setting.Key) != 0) {
            return true;
        }
    }
    return false;
}

PictureTextChunks PictureTextOf(const Picture& picture) {
    PictureTextChunks chunks{{"Software", picture.Software}};
    // Taken from the image itself, so the written Size agrees with the pixels when read back.
    const PictureSize size{picture.Indices.Width, picture.Indices.Height};
    for (const SettingText& setting : SettingTexts()) {
        chunks.emplace_back(setting.Key, setting.Write(picture.Settings, size));
    }
    chunks.emplace_back("Command", picture.Command);
    return chunks;
}

std::string ReadPictureSettings(const std::map<std::string, std::string>& chunks, int width,
                                int height, PictureSettings& settings) {
    if (!HoldsViewSettings(chunks)) {
        return NotAVortiluxPicture;
    }
    // Filled separately and copied at the end, so the caller's settings stay unchanged on failure.
    PictureSettings s;
    for (const SettingText& setting : SettingTexts()) {
        if (std::string why = ReadSetting(setting, chunks, width, height, s); !why.empty()) {
            return why;
        }
    }
    settings = s;
    return {};
}
