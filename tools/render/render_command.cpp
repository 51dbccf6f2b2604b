#include "render_command.h"

#include "engine/complex_function.h"
#include "engine/fractal_palette.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "engine/parallel_render.h"
#include "platform/atomic_file.h"
#include "render_picture.h"

#include <QFile>
#include <memory>
#include <new>
#include <thread>

namespace {

// The picture the options make of a rendering's indices, with the colours as the palette
// shows them.
Picture PictureOf(const RenderOptions& o, IndexImage&& indices) {
    Picture picture;
    picture.Settings = PictureSettingsOf(o);
    FillPalette(FractalPalette(picture.Colors), o.Palette, o.Rotate);
    picture.Indices = std::move(indices);
    picture.Software = "vortilux-render";
    picture.Command = RepeatingCommandLine(o).toStdString();
    return picture;
}

QByteArray PgmBytes(const IndexImage& indices) {
    QByteArray bytes = QByteArray("P5\n") + QByteArray::number(indices.Width) + ' ' +
                       QByteArray::number(indices.Height) + "\n255\n";
    bytes.append(reinterpret_cast<const char*>(indices.Pixels.data()),
                 static_cast<qsizetype>(indices.Pixels.size()));
    return bytes;
}

// An output under a temporary name until every output is written.
struct Output {
    QString Path;
    std::unique_ptr<AtomicFile> File;
};

void Report(QTextStream& err, const QString& message) {
    err << "vortilux-render: " << message << Qt::endl;
}

void ReportUnwritten(QTextStream& err, const QString& path, const AtomicFile& file) {
    Report(err,
           QStringLiteral("cannot write '%1': %2").arg(path, QString::fromStdString(file.Error())));
}

// Every output in place of what its name had, or none: on a failure every name keeps its file.
bool ReplaceOutputs(const std::vector<Output>& outputs, QTextStream& err) {
    std::vector<AtomicFile*> files;
    for (const Output& output : outputs) {
        files.push_back(output.File.get());
    }
    const AtomicFile* failed = ReplaceFiles(files);
    for (const Output& output : outputs) {
        if (output.File.get() == failed) {
            ReportUnwritten(err, output.Path, *failed);
        }
    }
    return failed == nullptr;
}

} // namespace

int RunRender(const RenderOptions& o, QTextStream& out, QTextStream& err, bool errIsTerminal) {
    std::vector<Output> outputs;
    for (const QString& path : {o.Output, o.Indices}) {
        if (path.isEmpty()) {
            continue;
        }
        auto file = std::make_unique<AtomicFile>(QFile::encodeName(path).toStdString());
        if (!file->Open()) {
            ReportUnwritten(err, path, *file);
            return 1;
        }
        outputs.push_back({path, std::move(file)});
    }

    ParallelRender how;
    how.Threads =
        o.Threads > 0 ? o.Threads : int(std::max(1u, std::thread::hardware_concurrency()));
    const bool progress = o.Progress == ProgressChoice::Shown ||
                          (o.Progress == ProgressChoice::WhenTerminal && errIsTerminal);
    if (progress) {
        how.Progress = [&err](double done) {
            err << "\rvortilux-render: " << int(done * 100.0) << "%" << Qt::flush;
        };
    }
    std::unique_ptr<IndexImage> indices;
    RenderStats stats;
    try {
        indices = std::make_unique<IndexImage>(o.Width, o.Height);
        stats = RenderImage(RenderContextFor(o.Params, o.Height), *indices, how);
    } catch (const std::bad_alloc&) {
        Report(err,
               QStringLiteral("not enough memory for a %1x%2 image").arg(o.Width).arg(o.Height));
        return 1;
    }
    if (progress) {
        err << Qt::endl;
    }
    if (o.Stats) {
        out << "points=" << stats.Points << " fills=" << stats.Fills << " plots=" << stats.Plots
            << " polls=" << stats.Polls << Qt::endl;
    }

    const Picture picture = PictureOf(o, std::move(*indices));
    for (Output& output : outputs) {
        bool written = false;
        if (output.Path == o.Output) {
            std::vector<uint8_t> png;
            if (!EncodePicture(picture, png, how.Threads)) {
                Report(
                    err,
                    QStringLiteral("not enough memory for a %1x%2 PNG").arg(o.Width).arg(o.Height));
                return 1;
            }
            written = output.File->Write(png.data(), png.size());
        } else {
            const QByteArray bytes = PgmBytes(picture.Indices);
            written = output.File->Write(bytes.constData(), std::size_t(bytes.size()));
        }
        // Each output whole on the disk before any takes its name.
        if (!written || !output.File->Finish()) {
            ReportUnwritten(err, output.Path, *output.File);
            return 1;
        }
    }
    return ReplaceOutputs(outputs, err) ? 0 : 1;
}
