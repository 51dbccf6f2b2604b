/*
 * Joins the setting table's texts into one command line, and quotes single words for a shell.
 */
#include "render_command_words.h"

#include "setting_rules.h"

#include <regex>

std::string RenderCommandWords(const PictureSettings& settings, PictureSize size) {
    std::string words = "vortilux-render";
    for (const SettingText& setting : SettingTexts()) {
        words += std::string(" --") + setting.Option + "=" + setting.Write(settings, size);
    }
    return words;
}

std::string ShellQuoted(const std::string& word) {
    // The + leaves an empty word unmatched, so it comes out as ''.
    static const std::regex plain("[A-Za-z0-9_./=+,:@%-]+");
    if (std::regex_match(word, plain)) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // No escape works inside single quotes, so a quote closes them, adds an escaped one and
        // reopens them: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
