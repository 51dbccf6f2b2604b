/*
 * Turns the text of a resource script into tokens, one per call of Next, and keeps a stack of open
 * sources so that an included file is read in place of its #include line. Next skips blanks and
 * comments in the innermost source, stamps the token with its file and line, and passes the first
 * character to the reader for its kind. Include pushes a source, and Next pops it when its text
 * runs out. Since both change the vector, a Source reference must not be kept across either step.
 * File names are kept after their sources are popped, because tokens and errors refer to them by
 * index.
 */
#include "platform/resources/resource_lexer.h"

#include <cstdio>

namespace {

// Enough for any sensible header chain; keeps a file that includes a chain of others bounded.
constexpr std::size_t MaxIncludeDepth = 16;
// The largest value of 32 unsigned bits; a minus sign is a token of its own, so a literal is not
// negative.
constexpr int64_t MaxNumber = 0xFFFFFFFF;

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierChar(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for a character that is no hex digit. ReadNumber uses it for decimal too and rejects
// digits not below the base.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The identifier characters from pos on, and pos past them.
std::string ReadName(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsIdentifierChar(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

// Shows a character for an error message: quoted when it is printable ASCII, else as its byte
// value, so a tab-like control byte 0x01 reads 0x01. Going through unsigned char keeps bytes above
// 0x7F from becoming negative.
std::string Printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

} // namespace

// Keeps a reference to readInclude, so the caller's reader must outlive the lexer. The main file
// takes index 0 in FileNames, matching its Source.
ResourceLexer::ResourceLexer(std::string_view text, const std::string& fileName,
                             const IncludeReader& readInclude)
    : ReadInclude(readInclude) {
    Sources.push_back(Source{std::string(text), 0});
    FileNames.push_back(fileName);
}

bool ResourceLexer::Fail(int file, int line, std::string message, ResourceError& error) const {
    error.File = FileNames[file];
    error.Line = line;
    error.Message = std::move(message);
    return false;
}

// Stops at the first character that belongs to a token, or at the end of the text. In line mode it
// also stops before a line break, which ReadToken then turns into EndOfLine.
bool ResourceLexer::SkipSpaceAndComments(Source& source, bool lineMode, ResourceError& error) {
    const std::string& text = source.Text;
    while (source.Pos < text.size()) {
        const char c = text[source.Pos];
        const char next = source.Pos + 1 < text.size() ? text[source.Pos + 1] : '\0';
        if (c == '\n') {
            if (lineMode) {
                return true;
            }
            ++source.Pos;
            ++source.Line;
            source.AtLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++source.Pos;
        } else if (c == '/' && next == '/') {
            while (source.Pos < text.size() && text[source.Pos] != '\n') {
                ++source.Pos;
            }
        } else if (c == '/' && next == '*') {
            // Remembered because an unterminated comment is reported where it opens, not at the
            // end of the file.
            const int startLine = source.Line;
            source.Pos += 2;
            while (source.Pos < text.size() &&
                   !(text[source.Pos] == '*' && source.Pos + 1 < text.size() &&
                     text[source.Pos + 1] == '/')) {
                // A line break inside a comment is counted but leaves AtLineStart alone and does
                // not end line mode. So a directive may run on through a block comment, and a '#'
                // after a comment that began its line still counts as first.
                if (text[source.Pos] == '\n') {
                    ++source.Line;
                }
                ++source.Pos;
            }
            if (source.Pos >= text.size()) {
                return Fail(source.File, startLine, "unterminated comment", error);
            }
            source.Pos += 2;
        } else {
            return true;
        }
    }
    return true;
}

// Decodes the text between the quotes into token.Text, leaving the position after the closing
// quote. A string cannot span lines, and an escape outside the listed ones is an error.
bool ResourceLexer::ReadString(Source& source, ResourceToken& token, ResourceError& error) {
    const std::string& text = source.Text;
    token.Kind = ResourceTokenKind::String;
    ++source.Pos;
    for (;;) {
        if (source.Pos >= text.size() || text[source.Pos] == '\n') {
            return Fail(source.File, token.Line, "unterminated string", error);
        }
        const char c = text[source.Pos];
        if (c == '"') {
            // A doubled quote stands for one quote inside the text.
            if (source.Pos + 1 < text.size() && text[source.Pos + 1] == '"') {
                token.Text += '"';
                source.Pos += 2;
                continue;
            }
            ++source.Pos;
            return true;
        }
        if (c != '\\') {
            token.Text += c;
            ++source.Pos;
            continue;
        }
        if (source.Pos + 1 >= text.size() || text[source.Pos + 1] == '\n') {
            return Fail(source.File, token.Line, "unterminated string", error);
        }
        const char escaped = text[source.Pos + 1];
        switch (escaped) {
        case 'a':
            token.Text += '\a';
            break;
        case 'b':
            token.Text += '\b';
            break;
        case 'n':
            token.Text += '\n';
            break;
        case 'r':
            token.Text += '\r';
            break;
        case 't':
            token.Text += '\t';
            break;
        case '\\':
        case '"':
            token.Text += escaped;
            break;
        default:
            return Fail(source.File, token.Line,
                        "unknown escape sequence '\\" + std::string(1, escaped) + "' in string",
                        error);
        }
        source.Pos += 2;
    }
}

// Reads decimal or 0x digits; a leading zero does not mean octal, so 010 is ten.
bool ResourceLexer::ReadNumber(Source& source, ResourceToken& token, ResourceError& error) {
    const std::string& text = source.Text;
    token.Kind = ResourceTokenKind::Number;
    int64_t value = 0;
    const bool hex = text[source.Pos] == '0' && source.Pos + 1 < text.size() &&
                     (text[source.Pos + 1] == 'x' || text[source.Pos + 1] == 'X');
    const int base = hex ? 16 : 10;
    if (hex) {
        source.Pos += 2;
    }
    const std::size_t digitsStart = source.Pos;
    while (source.Pos < text.size()) {
        const int digit = HexValue(text[source.Pos]);
        if (digit < 0 || digit >= base) {
            break;
        }
        value = value * base + digit;
        // Checked at each digit, so value is at most 0xFFFFFFFF before the next multiplication and
        // the int64_t cannot overflow however many digits follow.
        if (value > MaxNumber) {
            return Fail(source.File, token.Line, "number too large", error);
        }
        ++source.Pos;
    }
    // Catches a bare 0x, whose prefix has been passed without a digit after it.
    if (source.Pos == digitsStart) {
        return Fail(source.File, token.Line, "malformed number", error);
    }
    // The long and unsigned suffixes change nothing here.
    while (source.Pos < text.size() && (text[source.Pos] == 'L' || text[source.Pos] == 'l' ||
                                        text[source.Pos] == 'U' || text[source.Pos] == 'u')) {
        ++source.Pos;
    }
    // Rejects a number that runs into a name: 12ab stops at 'a', which is not a decimal digit, and
    // fails here instead of splitting into 12 and ab.
    if (source.Pos < text.size() && IsIdentifierChar(text[source.Pos])) {
        return Fail(source.File, token.Line, "malformed number", error);
    }
    token.Number = value;
    return true;
}

bool ResourceLexer::Next(ResourceToken& token, bool lineMode, ResourceError& error) {
    for (;;) {
        Source& source = Sources.back();
        if (!SkipSpaceAndComments(source, lineMode, error)) {
            return false;
        }
        // The token must start empty, since ReadString appends to its Text.
        token = ResourceToken{};
        token.File = source.File;
        token.Line = source.Line;
        if (source.Pos < source.Text.size()) {
            return ReadToken(source, token, lineMode, error);
        }
        // The end of a file also ends a directive on its last line. The source stays on the stack,
        // so the directive cannot read operands from the including file.
        if (lineMode) {
            token.Kind = ResourceTokenKind::EndOfLine;
            return true;
        }
        if (Sources.size() == 1) {
            token.Kind = ResourceTokenKind::End;
            return true;
        }
        // The end of an included file: reading goes on in the file that included it.
        Sources.pop_back();
    }
}

bool ResourceLexer::ReadToken(Source& source, ResourceToken& token, bool lineMode,
                              ResourceError& error) {
    // The token's line was recorded before this call, so EndOfLine carries the number of the line
    // it ends.
    const char c = source.Text[source.Pos];
    if (c == '\n') {
        // Only reached in line mode: the line break ends the directive.
        ++source.Pos;
        ++source.Line;
        source.AtLineStart = true;
        token.Kind = ResourceTokenKind::EndOfLine;
        return true;
    }
    // Taken before the flag is cleared: whatever token comes first on a line, a later '#' on that
    // line is refused.
    const bool firstOnLine = source.AtLineStart;
    source.AtLineStart = false;
    if (c == '#') {
        if (lineMode || !firstOnLine) {
            return Fail(source.File, token.Line, "unexpected '#'", error);
        }
        return ReadDirective(source, token, error);
    }
    if (IsIdentifierStart(c)) {
        token.Kind = ResourceTokenKind::Identifier;
        token.Text = ReadName(source.Text, source.Pos);
        return true;
    }
    if (IsDigit(c)) {
        return ReadNumber(source, token, error);
    }
    if (c == '"') {
        return ReadString(source, token, error);
    }
    if (std::string_view(",|(){}-~").find(c) != std::string_view::npos) {
        token.Kind = ResourceTokenKind::Punct;
        token.Text = std::string(1, c);
        ++source.Pos;
        return true;
    }
    return Fail(source.File, token.Line, "unexpected character " + Printable(c), error);
}

// Reads just the name, with blanks allowed between it and the '#'. The operands stay unread for
// the parser, which must ask for them in line mode.
bool ResourceLexer::ReadDirective(Source& source, ResourceToken& token, ResourceError& error) {
    const std::string& text = source.Text;
    ++source.Pos;
    while (source.Pos < text.size() && (text[source.Pos] == ' ' || text[source.Pos] == '\t')) {
        ++source.Pos;
    }
    token.Text = ReadName(text, source.Pos);
    if (token.Text.empty()) {
        return Fail(source.File, token.Line, "expected a directive name after '#'", error);
    }
    token.Kind = ResourceTokenKind::Directive;
    return true;
}

// Call this once the directive's line has been read to its end; the next token then comes from the
// new file, and the including one later resumes on its following line.
bool ResourceLexer::Include(const std::string& name, const ResourceToken& at,
                            ResourceError& error) {
    // The main file counts as one source, so with 16 includes open the size is 17 and a further
    // one is refused.
    if (Sources.size() > MaxIncludeDepth) {
        return Fail(at.File, at.Line, "#include nested too deeply", error);
    }
    // Compares names as written, against files still open. A file that has been read to its end
    // and popped may therefore be included again.
    for (const Source& source : Sources) {
        if (FileNames[source.File] == name) {
            return Fail(at.File, at.Line, "#include \"" + name + "\" includes itself", error);
        }
    }
    std::optional<std::string> text = ReadInclude ? ReadInclude(name) : std::nullopt;
    if (!text) {
        return Fail(at.File, at.Line, "cannot read included file \"" + name + "\"", error);
    }
    // The index is taken before the name is appended, so it is the new name's place. Each
    // inclusion gets its own entry, even for a repeated name.
    Sources.push_back(Source{std::move(*text), static_cast<int>(FileNames.size())});
    FileNames.push_back(name);
    return true;
}
