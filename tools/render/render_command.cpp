#include "render_command.h"

#include "engine/complex_function.h"
#include "engine/deep_plane_view.h"
#include "engine/fractal_palette.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "engine/parallel_render.h"
#include "engine/worker_threads.h"
#include "platform/atomic_file.h"
#include "platform/picture_file.h"

#include <QFile>
#include <memory>
#include <new>
#include <optional>
#include <thread>

namespace {

// The picture the options make of a rendering's indices, with the colours as the palette
// shows them.
Picture PictureOf(const RenderOptions& o, IndexImage&& indices) {
    Picture picture;
    picture.Settings = o.Settings;
    FillPalette(FractalPalette(picture.Colors), o.Settings.Palette, o.Settings.Rotate);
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

// Every output opened under its temporary name before anything is rendered, so that a path that
// cannot be written costs no rendering.
bool OpenOutputs(const RenderOptions& o, std::vector<Output>& outputs, QTextStream& err) {
    for (const QString& path : {o.Output, o.Indices}) {
        if (path.isEmpty()) {
            continue;
        }
        auto file = std::make_unique<AtomicFile>(QFile::encodeName(path).toStdString());
        if (!file->Open()) {
            ReportUnwritten(err, path, *file);
            return false;
        }
        outputs.push_back({path, std::move(file)});
    }
    return true;
}

// How the image is rendered: on the threads asked for or all cores, with the progress on err
// where it is wanted.
ParallelRender HowToRender(const RenderOptions& o, QTextStream& err, bool errIsTerminal) {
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
    return how;
}

// The rendering's indices; null when the image, or a deep view's reference orbit, does not fit
// in memory.
std::unique_ptr<IndexImage> Render(const RenderOptions& o, const ParallelRender& how,
                                   RenderStats& stats, QTextStream& err) {
    const QString image = QStringLiteral("a %1x%2 image").arg(o.Width).arg(o.Height);
    QString needed = image;
    std::unique_ptr<IndexImage> indices;
    try {
        indices = std::make_unique<IndexImage>(o.Width, o.Height);
        needed = QStringLiteral("the reference orbit of this deep view to %1 iterations")
                     .arg(o.Settings.View.MaxIterations);
        // A batch rendering is never stopped: the deep counts, made once, serve every thread.
        const std::unique_ptr<DeepPointColors> deep =
            DeepColorsFor(o.Settings.View, o.Width, o.Height, [] { return false; });
        needed = image;
        stats = RenderImage(RenderContextFor(o.Settings.View, o.Height, deep.get()), *indices, how);
    } catch (const std::bad_alloc&) {
        Report(err, QStringLiteral("not enough memory for ") + needed);
        return nullptr;
    }
    if (how.Progress) {
        err << Qt::endl;
    }
    return indices;
}

// The PNG into the output file and the indices into the indices file, under their temporary
// names still.
bool WriteOutputs(const RenderOptions& o, const Picture& picture, const ParallelRender& how,
                  std::vector<Output>& outputs, QTextStream& err) {
    for (Output& output : outputs) {
        bool written = false;
        if (output.Path == o.Output) {
            const PictureWritten png = WritePicture(picture, *output.File, how.Threads, how.Crew);
            if (png == PictureWritten::OutOfMemory || png == PictureWritten::Unusable) {
                Report(
                    err,
                    QStringLiteral("not enough memory for a %1x%2 PNG").arg(o.Width).arg(o.Height));
                return false;
            }
            written = png == PictureWritten::Whole;
        } else {
            const QByteArray bytes = PgmBytes(picture.Indices);
            written = output.File->Write(bytes.constData(), std::size_t(bytes.size()));
        }
        // Each output whole on the disk before any takes its name.
        if (!written || !output.File->Finish()) {
            ReportUnwritten(err, output.Path, *output.File);
            return false;
        }
    }
    return true;
}

} // namespace

int RunRender(const RenderOptions& o, QTextStream& out, QTextStream& err, bool errIsTerminal) {
    ParallelRender how = HowToRender(o, err, errIsTerminal);
    // The rendering and then the PNG on threads started once, while the outputs are opened.
    std::optional<WorkerCrew> crew;
    if (how.Threads > 1) {
        how.Crew = &crew.emplace(how.Threads);
    }
    std::vector<Output> outputs;
    if (!OpenOutputs(o, outputs, err)) {
        return 1;
    }
    RenderStats stats;
    std::unique_ptr<IndexImage> indices = Render(o, how, stats, err);
    if (indices == nullptr) {
        return 1;
    }
    if (o.Stats) {
        out << "points=" << stats.Points << " fills=" << stats.Fills << " plots=" << stats.Plots
            << " polls=" << stats.Polls << Qt::endl;
    }
    const Picture picture = PictureOf(o, std::move(*indices));
    if (!WriteOutputs(o, picture, how, outputs, err) || !ReplaceOutputs(outputs, err)) {
        return 1;
    }
    return 0;
}
