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

} // namespace

int RunRender(const RenderOptions& o, QTextStream& out, QTextStream& err, bool errIsTerminal) {
    std::vector<Output> outputs;
    for (const QString& path : {o.Output, o.Indices}) {
        if (path.isEmpty()) {
            continue;
        }
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly)) {
            Report(err, QStringLiteral("cannot write '%1': %2").arg(path, file->errorString()));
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
        stats = RenderImage(RenderContextFor(o.Settings.View, o.Height), *indices, how);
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
            const auto size = static_cast<qint64>(png.size());
            written = output.File->write(reinterpret_cast<const char*>(png.data()), size) == size;
        } else {
            const QByteArray bytes = PgmBytes(picture.Indices);
            written = output.File->write(bytes) == bytes.size();
        }
        if (!written) {
            Report(err, QStringLiteral("cannot write '%1': %2")
                            .arg(output.Path, output.File->errorString()));
            return 1;
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].File->commit()) {
            Report(err, QStringLiteral("cannot write '%1': %2")
                            .arg(outputs[i].Path, outputs[i].File->errorString()));
            // Nothing of a failed run stays behind.
            for (size_t k = 0; k < i; ++k) {
                QFile::remove(outputs[k].Path);
            }
            return 1;
        }
    }
    return 0;
}
