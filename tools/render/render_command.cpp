#include "render_command.h"

#include "engine/complex_function.h"
#include "engine/fractal_palette.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "engine/parallel_render.h"
#include "platform/picture_file.h"

#include <QFile>
#include <QSaveFile>
#include <memory>
#include <new>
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
    std::unique_ptr<QSaveFile> File;
};

void Report(QTextStream& err, const QString& message) {
    err << "vortilux-render: " << message << Qt::endl;
}

void ReportUnwritable(QTextStream& err, const QString& path, const QSaveFile& file) {
    Report(err, QStringLiteral("cannot write '%1': %2").arg(path, file.errorString()));
}

// Every output opened under its temporary name before anything is rendered, so that a path that
// cannot be written costs no rendering.
bool OpenOutputs(const RenderOptions& o, std::vector<Output>& outputs, QTextStream& err) {
    for (const QString& path : {o.Output, o.Indices}) {
        if (path.isEmpty()) {
            continue;
        }
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly)) {
            ReportUnwritable(err, path, *file);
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

// The rendering's indices; null when the image does not fit in memory.
std::unique_ptr<IndexImage> Render(const RenderOptions& o, const ParallelRender& how,
                                   RenderStats& stats, QTextStream& err) {
    std::unique_ptr<IndexImage> indices;
    try {
        indices = std::make_unique<IndexImage>(o.Width, o.Height);
        stats = RenderImage(RenderContextFor(o.Settings.View, o.Height), *indices, how);
    } catch (const std::bad_alloc&) {
        Report(err,
               QStringLiteral("not enough memory for a %1x%2 image").arg(o.Width).arg(o.Height));
        return nullptr;
    }
    if (how.Progress) {
        err << Qt::endl;
    }
    return indices;
}

// The PNG into the output file and the indices into the indices file, under their temporary
// names still.
bool WriteOutputs(const RenderOptions& o, const Picture& picture, int threads,
                  std::vector<Output>& outputs, QTextStream& err) {
    for (Output& output : outputs) {
        bool written = false;
        if (output.Path == o.Output) {
            std::vector<uint8_t> png;
            if (!EncodePicture(picture, png, threads)) {
                Report(
                    err,
                    QStringLiteral("not enough memory for a %1x%2 PNG").arg(o.Width).arg(o.Height));
                return false;
            }
            const auto size = static_cast<qint64>(png.size());
            written = output.File->write(reinterpret_cast<const char*>(png.data()), size) == size;
        } else {
            const QByteArray bytes = PgmBytes(picture.Indices);
            written = output.File->write(bytes) == bytes.size();
        }
        if (!written) {
            ReportUnwritable(err, output.Path, *output.File);
            return false;
        }
    }
    return true;
}

// Every output under its own name, or none: nothing of a failed run stays behind.
bool CommitOutputs(std::vector<Output>& outputs, QTextStream& err) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].File->commit()) {
            ReportUnwritable(err, outputs[i].Path, *outputs[i].File);
            for (size_t k = 0; k < i; ++k) {
                QFile::remove(outputs[k].Path);
            }
            return false;
        }
    }
    return true;
}

} // namespace

int RunRender(const RenderOptions& o, QTextStream& out, QTextStream& err, bool errIsTerminal) {
    std::vector<Output> outputs;
    if (!OpenOutputs(o, outputs, err)) {
        return 1;
    }
    const ParallelRender how = HowToRender(o, err, errIsTerminal);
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
    if (!WriteOutputs(o, picture, how.Threads, outputs, err) || !CommitOutputs(outputs, err)) {
        return 1;
    }
    return 0;
}
