#pragma once

// The program's own resources, compiled into it under ":/resources/": the parsed vortilux.rc
// and the icon and cursor files it names.

#include "platform/resources/resource_images.h"
#include "platform/resources/resource_script.h"

#include <QByteArray>
#include <optional>
#include <string_view>

// The script, read once. A malformed built-in script is a build fault: the program stops
// with the file and line on stderr.
const ResourceScript& ProgramResources();

// The contents of an icon's or a cursor's file; empty when it is missing.
QByteArray ReadImageResourceFile(const ImageResource& image);

// The program's icon or cursor of that name or number, its image nearest 32 x 32; nullopt
// when the script has no such resource or its file cannot be read.
std::optional<IconImage> LoadProgramImage(ImageResourceKind kind, std::string_view name);
std::optional<IconImage> LoadProgramImage(ImageResourceKind kind, int number);
