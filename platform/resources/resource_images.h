#pragma once

// Icons and cursors in the system's .ico and .cur formats (device-independent bitmaps of 1, 4,
// 8, 24 or 32 bits with an AND mask, or embedded PNG), read into images with alpha.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

struct IconImage {
    QImage Image;   // ARGB32; transparent where the mask is set
    QPoint HotSpot; // of a cursor, in image pixels; (0, 0) for an icon
};

// Every image of the file, in file order; empty, with the reason in error, when the data is
// malformed.
std::vector<IconImage> ReadIconFile(const QByteArray& data, QString* error = nullptr);

// The image whose size is nearest to size x size (the larger one of two as near); nullopt, with
// the reason in error, when the file holds none.
std::optional<IconImage> ReadIconImage(const QByteArray& data, int size = 32,
                                       QString* error = nullptr);
