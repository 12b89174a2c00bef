#include "render/png_writer.h"

#include "core/parallel.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace quarvel {

namespace {

// Rows are compressed in pieces of this many, side by side on the cores. The pieces are cut the
// same way on every machine, so a file's bytes do not depend on the number of cores.
constexpr int kRowsPerPiece = 128;

// One row as RGB bytes, exactly as the conversion to RGB32 gives it.
void toRgb(const QRgb *pixels, int width, bool premultiplied, unsigned char *out)
{
    for (int x = 0; x < width; ++x) {
        QRgb p = pixels[x];
        if (premultiplied && qAlpha(p) != 255)
            p = qUnpremultiply(p);
        out[0] = static_cast<unsigned char>(qRed(p));
        out[1] = static_cast<unsigned char>(qGreen(p));
        out[2] = static_cast<unsigned char>(qBlue(p));
        out += 3;
    }
}

struct Piece
{
    std::vector<unsigned char> deflated; // raw deflate blocks, byte-aligned at the end
    uLong adler = 1;                     // of the piece's uncompressed rows
    uLong size = 0;                      // uncompressed bytes
    bool ok = false;
};

// Rows [first, end) of the image, each a filter byte 0 and its RGB bytes, as raw deflate blocks.
// A piece before the last ends in a sync flush, so that the pieces put end to end are one
// deflate stream.
void deflatePiece(const QImage &image, bool premultiplied, int first, int end, bool last, Piece &piece)
{
    const std::size_t rowBytes = 1 + std::size_t(image.width()) * 3;
    std::vector<unsigned char> row(rowBytes);
    z_stream z{};
    // Run-length matches at the fastest level: a diagram is mostly runs of one colour, and
    // unfiltered rows compress several times faster than with an adaptive filter.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
        return;
    // A piece of a diagram deflates to a few kilobytes: the output grows as needed rather than
    // being sized for the worst case, which would touch megabytes.
    std::size_t written = 0;
    bool ok = true;
    int status = Z_OK;
    for (int y = first; y < end && ok; ++y) {
        row[0] = 0;
        toRgb(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(), premultiplied, row.data() + 1);
        piece.adler = adler32(piece.adler, row.data(), static_cast<uInt>(rowBytes));
        piece.size += static_cast<uLong>(rowBytes);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        for (;;) {
            if (piece.deflated.size() - written < 64)
                piece.deflated.resize(std::max<std::size_t>(piece.deflated.size() * 2, 1 << 15));
            z.next_out = piece.deflated.data() + written;
            z.avail_out = static_cast<uInt>(piece.deflated.size() - written);
            status = deflate(&z, flush);
            written = piece.deflated.size() - z.avail_out;
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            // Done with this row when deflate had room to spare (a flush then is complete too).
            if (z.avail_out > 0 && z.avail_in == 0)
                break;
        }
    }
    ok = ok && (!last || status == Z_STREAM_END);
    piece.deflated.resize(written);
    deflateEnd(&z);
    piece.ok = ok;
}

void putU32(std::vector<unsigned char> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

bool writeChunk(QIODevice &device, const char (&type)[5], const unsigned char *data, std::size_t size)
{
    std::vector<unsigned char> head;
    putU32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<unsigned char> tail;
    putU32(tail, static_cast<std::uint32_t>(crc));
    return device.write(reinterpret_cast<const char *>(head.data()), 8) == 8 &&
           (size == 0 || device.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) ==
                             static_cast<qint64>(size)) &&
           device.write(reinterpret_cast<const char *>(tail.data()), 4) == 4;
}

} // namespace

bool writePng(const QImage &image, QIODevice &device)
{
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    if (!premultiplied && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32)
        return writePng(image.convertToFormat(QImage::Format_RGB32), device);
    if (image.isNull())
        return false;

    const int height = image.height();
    const int pieces = (height + kRowsPerPiece - 1) / kRowsPerPiece;
    std::vector<Piece> compressed(static_cast<std::size_t>(pieces));
    const int threads = threadsFor(pieces, 1);
    inParallel(threads, [&](int t) {
        for (int p = stretchStart(pieces, threads, t); p < stretchStart(pieces, threads, t + 1); ++p)
            deflatePiece(image, premultiplied, p * kRowsPerPiece, std::min(height, (p + 1) * kRowsPerPiece),
                         p + 1 == pieces, compressed[static_cast<std::size_t>(p)]);
    });
    if (!std::all_of(compressed.begin(), compressed.end(), [](const Piece &piece) { return piece.ok; }))
        return false;

    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (device.write(reinterpret_cast<const char *>(kSignature), 8) != 8)
        return false;
    std::vector<unsigned char> header;
    putU32(header, static_cast<std::uint32_t>(image.width()));
    putU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter method, no interlace
    if (!writeChunk(device, "IHDR", header.data(), header.size()))
        return false;
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::vector<unsigned char> resolution;
        putU32(resolution, static_cast<std::uint32_t>(image.dotsPerMeterX()));
        putU32(resolution, static_cast<std::uint32_t>(image.dotsPerMeterY()));
        resolution.push_back(1); // per metre
        if (!writeChunk(device, "pHYs", resolution.data(), resolution.size()))
            return false;
    }
    // One zlib stream over all the pieces: its header, the pieces' blocks, the combined checksum.
    uLong adler = 1; // of no bytes
    for (std::size_t p = 0; p < compressed.size(); ++p) {
        Piece &piece = compressed[p];
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.size));
        if (p == 0)
            piece.deflated.insert(piece.deflated.begin(), {0x78, 0x01});
        if (p + 1 == compressed.size())
            putU32(piece.deflated, static_cast<std::uint32_t>(adler));
        if (!writeChunk(device, "IDAT", piece.deflated.data(), piece.deflated.size()))
            return false;
        piece.deflated = {};
    }
    return writeChunk(device, "IEND", nullptr, 0);
}

} // namespace quarvel
