#pragma once

// The tokens of a resource script, read across #include boundaries. Directives are recognised
// here (a '#' first on its line) and handed to the parser, which reads their operands in line
// mode.

#include "platform/resources/resource_error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ResourceTokenKind { End, EndOfLine, Identifier, Number, String, Punct, Directive };

struct ResourceToken {
    ResourceTokenKind Kind = ResourceTokenKind::End;
    std::string Text; // identifier or directive name, string value, punctuation character
    int64_t Number = 0;
    int File = 0; // index into ResourceLexer's file names
    int Line = 0;
};

class ResourceLexer {
public:
    ResourceLexer(std::string_view text, const std::string& fileName,
                  const IncludeReader& readInclude);

    // Reads the next token; false with error set when the text is malformed. In line mode a
    // line break (or the end of the current file) reads as EndOfLine and no directive is
    // recognised.
    bool Next(ResourceToken& token, bool lineMode, ResourceError& error);

    // Continues reading from the start of an included file; false with error set when it
    // cannot be read, includes itself or nests too deeply.
    bool Include(const std::string& name, const ResourceToken& at, ResourceError& error);

    const std::string& FileName(int file) const { return FileNames[file]; }

private:
    struct Source {
        std::string Text;
        int File = 0;
        std::size_t Pos = 0;
        int Line = 1;
        bool AtLineStart = true;
    };

    bool SkipSpaceAndComments(Source& source, bool lineMode, ResourceError& error);
    // The token that starts at the source's position (there is one).
    bool ReadToken(Source& source, ResourceToken& token, bool lineMode, ResourceError& error);
    bool ReadDirective(Source& source, ResourceToken& token, ResourceError& error);
    bool ReadString(Source& source, ResourceToken& token, ResourceError& error);
    bool ReadNumber(Source& source, ResourceToken& token, ResourceError& error);
    bool Fail(int file, int line, std::string message, ResourceError& error) const;

    const IncludeReader& ReadInclude;
    std::vector<Source> Sources; // the main file first, the innermost include last
    std::vector<std::string> FileNames;
};
