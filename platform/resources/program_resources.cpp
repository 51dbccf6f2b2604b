/*
 * Loads the resource script and the image files from the resources Qt compiled into the program.
 * The script is parsed on first use and kept until the program ends, while an image's file is read
 * again at each request. An image is first looked up in the script, then its file's bytes are read
 * and decoded.
 */
#include "platform/resources/program_resources.h"

#include <QFile>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

// Registers the compiled-in files; naming them also links them in from a static library.
static void RegisterBuiltInFiles() {
    // The macro declares a function, so it must not be used inside a namespace; this function
    // therefore stays outside the unnamed one below.
    Q_INIT_RESOURCE(vortilux);
}

namespace {

constexpr char ResourceFolder[] = ":/resources/";

std::optional<std::string> ReadBuiltInFile(const std::string& name) {
    QFile file(QLatin1String(ResourceFolder) + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll().toStdString();
}

ResourceScript ReadProgramScript() {
    RegisterBuiltInFiles();
    const std::string scriptName = "vortilux.rc";
    ResourceScript script;
    ResourceError error;
    const std::optional<std::string> text = ReadBuiltInFile(scriptName);
    if (!text) {
        error = {scriptName, 0, "the built-in resource script is missing"};
    } else if (ParseResourceScript(*text, scriptName, ReadBuiltInFile, script, error)) {
        return script;
    }
    std::fprintf(stderr, "%s\n", error.ToString().c_str());
    std::abort();
}

std::optional<IconImage> LoadImage(const ImageResource* image) {
    if (!image) {
        return std::nullopt;
    }
    // A missing file arrives at ReadIconImage as an empty array.
    return ReadIconImage(ReadImageResourceFile(*image));
}

} // namespace

const ResourceScript& ProgramResources() {
    static const ResourceScript script = ReadProgramScript();
    return script;
}

QByteArray ReadImageResourceFile(const ImageResource& image) {
    // A caller may bring its own ImageResource before ProgramResources() has registered anything.
    RegisterBuiltInFiles();
    QFile file(QLatin1String(ResourceFolder) + QString::fromStdString(image.File));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

std::optional<IconImage> LoadProgramImage(ImageResourceKind kind, std::string_view name) {
    return LoadImage(ProgramResources().FindImage(kind, name));
}

std::optional<IconImage> LoadProgramImage(ImageResourceKind kind, int number) {
    return LoadImage(ProgramResources().FindImage(kind, number));
}
