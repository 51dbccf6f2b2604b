#include "render_command.h"

#include "engine/complex_function.h"
#include "engine/fractal_palette.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "engine/parallel_render.h"
#include "png_writer.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

namespace {

RenderContext ContextFor(const RenderOptions& o) {
    FractalParams view;
    view.MaxIterations = o.MaxIterations;
    view.LeftX = o.LeftX;
    view.TopY = o.TopY;
    view.YExtent = o.YExtent;
    view.Accuracy = o.Accuracy;
    view.CalcAllPoints = o.CalcAllPoints;
    view.FunctionIndex = o.FunctionIndex;
    view.FractalType = o.FractalType;
    return RenderContextFor(view, o.Height);
}

std::array<PALETTEENTRY, FractalPaletteSize> PaletteFor(const RenderOptions& o) {
    std::array<PALETTEENTRY, FractalPaletteSize> entries{};
    const FractalPalette palette(entries);
    switch (o.Palette) {
    case PaletteChoice::Start:
        FillInitialGradient(palette);
        break;
    case PaletteChoice::Red:
        FillScheme(palette, PaletteScheme::Red);
        break;
    case PaletteChoice::Blue:
        FillScheme(palette, PaletteScheme::Blue);
        break;
    case PaletteChoice::RedAndBlue:
        FillScheme(palette, PaletteScheme::RedAndBlue);
        break;
    case PaletteChoice::Stripes:
        FillScheme(palette, PaletteScheme::Stripes);
        break;
    }
    // 129 steps bring the palette back where it started.
    for (int64_t i = 0; i < o.Rotate % FractalPaletteSize; ++i) {
        RotatePalette(palette);
    }
    return entries;
}

IndexedPicture PngPicture(const RenderOptions& o, const IndexImage& indices) {
    IndexedPicture picture;
    picture.Width = o.Width;
    picture.Height = o.Height;
    picture.Pixels = indices.Pixels.data();
    for (const PALETTEENTRY& e : PaletteFor(o)) {
        picture.Palette.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
    }
    picture.Texts = {
        {QStringLiteral("Software"), QStringLiteral("vortilux-render")},
        {QStringLiteral("Size"), QStringLiteral("%1x%2").arg(o.Width).arg(o.Height)},
        {QStringLiteral("Type"), QLatin1String(FractalTypeNames[o.FractalType])},
        {QStringLiteral("Function"), QLatin1String(FunctionNames[o.FunctionIndex])},
        {QStringLiteral("Left"), ExactNumber(o.LeftX)},
        {QStringLiteral("Top"), ExactNumber(o.TopY)},
        {QStringLiteral("Extent"), ExactNumber(o.YExtent)},
        {QStringLiteral("Iterations"), QString::number(o.MaxIterations)},
        {QStringLiteral("Accuracy"),
         o.CalcAllPoints ? QStringLiteral("all") : QString::number(o.Accuracy)},
        {QStringLiteral("Palette"), PaletteName(o.Palette)},
        {QStringLiteral("Rotate"), QString::number(o.Rotate)},
        {QStringLiteral("Command"), RepeatingCommandLine(o)},
    };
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
        stats = RenderImage(ContextFor(o), *indices, how);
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

    for (Output& output : outputs) {
        bool written = false;
        if (output.Path == o.Output) {
            QByteArray png;
            try {
                png = IndexedPng(PngPicture(o, *indices), how.Threads);
            } catch (const std::bad_alloc&) {
                Report(
                    err,
                    QStringLiteral("not enough memory for a %1x%2 PNG").arg(o.Width).arg(o.Height));
                return 1;
            }
            written = output.File->write(png) == png.size();
        } else {
            const QByteArray bytes = PgmBytes(*indices);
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
