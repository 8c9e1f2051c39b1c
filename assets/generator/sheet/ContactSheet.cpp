// Contact sheets of the generated assets for a person to judge: every frame assembled
// into a border, every pattern filled flat, every texture (with its tiling seam at full
// size), every symbol and bubble outline, and the single pictures.
//
//   assetsheet GENERATED OUTDIR [PACKDIR]
//
// With PACKDIR (the picture packs that ship beside the program) it also writes one
// sheet per decoration pack and one of the backgrounds.
#include "ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using pixmora::ZipReader;

namespace {

// Returns an empty array when the file cannot be opened; callers carry on with it rather than
// stopping.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

struct Entry {
    QString name;
    QByteArray bytes;
};

// Lists a pack's entries in archive order, starting at index 1 because the generator's packs hold
// their folder entry at index 0. Entries that fail to extract are left out, so the result can be
// shorter than the archive.
std::vector<Entry> PackEntries(const QString& path) {
    QByteArray zip = ReadFile(path);
    std::vector<Entry> out;
    ZipReader reader(
        std::span(reinterpret_cast<const std::uint8_t*>(zip.constData()), std::size_t(zip.size())));
    for (std::size_t i = 1; i < reader.Count(); ++i) {
        auto bytes = reader.Extract(i);
        if (!bytes) continue;
        out.push_back(
            {QString::fromStdString(reader.Name(i)),
             QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()))});
    }
    return out;
}

// Premultiplied ARGB so QPainter draws into it directly. It is filled with the given backdrop,
// which is light grey unless the caller passes another colour.
QImage Sheet(int w, int h, QColor back = QColor(0xE4E4E4)) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(back);
    return img;
}

void Label(QPainter& p, QRectF r, const QString& text) {
    p.setPen(QColor(0x303030));
    p.setFont(QFont("DejaVu Sans", 9));
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, text);
}

// Fills r with alternating 8-pixel squares counted from r's corner. The clip trims the last row
// and column to r, and save/restore keep the caller's clip. Example: the square at x 8, y 0 gives
// (8+0)/8 = 1, which is odd, so it is the darker grey.
void Checker(QPainter& p, QRectF r) {
    p.save();
    p.setClipRect(r);
    for (int y = 0; y < r.height(); y += 8)
        for (int x = 0; x < r.width(); x += 8)
            p.fillRect(QRectF(r.x() + x, r.y() + y, 8, 8),
                       ((x + y) / 8) % 2 ? QColor(0xC8C8C8) : QColor(0xF4F4F4));
    p.restore();
}

// --- Frames: the collage way of assembling a border from two pieces.
QImage AssembleFrame(const QImage& corner, const QImage& edge, int cols, int rows) {
    int c = corner.width(), w = edge.width();
    int W = w * cols + 2 * c, H = w * rows + 2 * c;
    QImage out(W, H, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Only the interior is painted white; the border area starts transparent so the pieces' own
    // alpha stays visible.
    p.fillRect(QRect(c, c, W - 2 * c, H - 2 * c), Qt::white);
    QImage cr = corner, ed = edge;
    QTransform cw;
    cw.rotate(90);
    p.drawImage(0, 0, cr);
    for (int k = 0; k < cols; ++k)
        p.drawImage(c + k * w, 0, ed);
    cr = cr.transformed(cw);
    ed = ed.transformed(cw);
    p.drawImage(W - c, 0, cr);
    for (int k = 0; k < rows; ++k)
        p.drawImage(W - ed.width(), c + k * ed.height(), ed);
    cr = cr.transformed(cw);
    ed = ed.transformed(cw);
    p.drawImage(W - c, H - c, cr);
    for (int k = 0; k < cols; ++k)
        p.drawImage(c + k * ed.width(), H - ed.height(), ed);
    cr = cr.transformed(cw);
    ed = ed.transformed(cw);
    p.drawImage(0, H - c, cr);
    for (int k = 0; k < rows; ++k)
        p.drawImage(0, c + k * ed.height(), ed);
    return out;
}

// What the pattern collage makes of an assembled frame on a white background: alpha
// kept, colour only where the frame is opaque (black elsewhere), then softened by a
// small box blur drawn over it.
QImage AsCollageShowsIt(const QImage& frame) {
    QImage img = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) != 255) row[x] = qRgba(0, 0, 0, qAlpha(row[x]));
    }
    QImage blurred = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three passes of a 3x3 box blur. At the image edge only in-bounds neighbours are averaged, so
    // a corner pixel averages 4 samples and an edge pixel 6.
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass reads from a copy so that pixels already blurred in this pass do not feed
        // their neighbours.
        QImage src = blurred.copy();
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                int sum[4] = {0, 0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= src.width() || yy >= src.height()) continue;
                        QRgb c = reinterpret_cast<const QRgb*>(src.constScanLine(yy))[xx];
                        sum[0] += qAlpha(c), sum[1] += qRed(c), sum[2] += qGreen(c),
                            sum[3] += qBlue(c), ++n;
                    }
                reinterpret_cast<QRgb*>(blurred.scanLine(y))[x] =
                    qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
            }
    }
    // The blurred copy is drawn over the unblurred image rather than used alone.
    QImage result = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&result);
    p.drawImage(0, 0, blurred);
    return result;
}

void FrameSheet(const QString& gen, const QString& out) {
    auto entries = PackEntries(gen + "/QRX_FRAMES.zip");
    auto gui = PackEntries(gen + "/QRX_GUI.zip");
    QImage sheet = Sheet(4 * 330 + 20, 3 * 300 + 140);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    std::vector<std::pair<QImage, QImage>> zoomed;
    // Covers frames 1 to 11, four per row. A frame whose corner or edge picture is missing leaves
    // its slot empty.
    for (int i = 1; i <= 11; ++i) {
        QImage corner, edge;
        for (auto& e : entries) {
            if (e.name == QString("Frames/Frame%1 TopLeft.png").arg(i))
                corner.loadFromData(e.bytes, "PNG");
            if (e.name == QString("Frames/Frame%1 Top.png").arg(i))
                edge.loadFromData(e.bytes, "PNG");
        }
        if (corner.isNull() || edge.isNull()) continue;
        // Fits as many whole edge tiles as lie within 300 by 240. For example, corner 40 and edge
        // 20 give (300-80)/20 = 11 columns and (240-80)/20 = 8 rows.
        int cols = (300 - 2 * corner.width()) / edge.width(),
            rows = (240 - 2 * corner.width()) / edge.width();
        QImage frame = AssembleFrame(corner, edge, cols, rows);
        int col = (i - 1) % 4, row = (i - 1) / 4;
        // Close-ups of two joints: top-left corner and top-right corner, three times.
        QImage shown = AsCollageShowsIt(frame);
        // The left joint is cut from the raw frame and the right one from the collage rendering,
        // so the close-ups compare both. Each 70-pixel crop is enlarged three times, to 210.
        QImage tl = frame.copy(0, 0, 70, 70), tr = shown.copy(frame.width() - 70, 0, 70, 70);
        zoomed.push_back({tl.scaled(210, 210), tr.scaled(210, 210)});
        QPointF at(10 + col * 330, 10 + row * 300);
        Checker(p, QRectF(at, frame.size()));
        p.drawImage(at, frame);
        Label(p, QRectF(at.x(), at.y() + frame.height() + 2, frame.width(), 16),
              QString("Frame%1  corner %2, edge %3 x %4")
                  .arg(i)
                  .arg(corner.width())
                  .arg(edge.width())
                  .arg(edge.height()));
    }
    int x = 10;
    for (auto& e : gui) {
        if (!e.name.contains("Icons")) continue;
        QImage icon;
        // The icons are decoded as JPEG, laid out left to right with a 12-pixel gap.
        icon.loadFromData(e.bytes, "JPG");
        p.drawImage(QPointF(x, 3 * 300 + 30), icon);
        Label(p, QRectF(x, 3 * 300 + 30 + icon.height() + 2, icon.width(), 16),
              e.name.section('/', -1));
        x += icon.width() + 12;
    }
    p.end();
    sheet.save(out + "/sheet-frames.png");
    QImage zoom = Sheet(4 * 440 + 20, 3 * 230 + 20);
    QPainter pz(&zoom);
    for (std::size_t i = 0; i < zoomed.size(); ++i) {
        // Four close-up pairs per row, 440 pixels apart: the left one on a checkerboard, the right
        // one on mid grey.
        QPointF at(10 + double(i % 4) * 440, 10 + double(i / 4) * 230);
        Checker(pz, QRectF(at, QSizeF(210, 210)));
        pz.fillRect(QRectF(at + QPointF(215, 0), QSizeF(210, 210)), QColor(0x9A9A9A));
        pz.drawImage(at, zoomed[i].first);
        pz.drawImage(at + QPointF(215, 0), zoomed[i].second);
    }
    pz.end();
    zoom.save(out + "/sheet-frame-joints.png");
}

// --- Patterns drawn flat in their fill colours.
struct Reader {
    // Reads signed 32-bit little-endian integers from b; for example, bytes 01 00 00 00 give 1. A
    // read past the end sets ok false, returns 0 and leaves pos unchanged, so every later read
    // also fails.
    const QByteArray& b;
    qsizetype pos = 0;
    bool ok = true;
    qint32 I() {
        if (pos + 4 > b.size()) {
            ok = false;
            return 0;
        }
        quint32 v = quint8(b[pos]) | quint8(b[pos + 1]) << 8 | quint8(b[pos + 2]) << 16 |
                    quint32(quint8(b[pos + 3])) << 24;
        pos += 4;
        return qint32(v);
    }
};

QImage DrawPattern(const QByteArray& bytes, int cell) {
    Reader r{bytes};
    // The first 8 bytes are skipped; after them come the shape count and the pattern's width and
    // height.
    r.pos = 8;
    int count = r.I(), w = r.I(), h = r.I();
    // Scales the longer side to cell; for example, 200 by 100 in a 120 cell gives s 0.6 and a 120
    // by 60 image.
    double s = double(cell) / std::max(w, h);
    QImage img(int(w * s + 0.5), int(h * s + 0.5), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count && r.ok; ++i) {
        int kind = r.I();
        // The colour is read as a raw ARGB value.
        QColor color = QColor::fromRgba(quint32(r.I()));
        p.setBrush(color);
        // Kinds 1 and 5 give two corners, drawn as a rectangle or as an ellipse within that box.
        if (kind == 1 || kind == 5) {
            int a = r.I(), b = r.I(), c = r.I(), d = r.I();
            if (kind == 1)
                p.drawRect(QRectF(a, b, c - a, d - b));
            else
                p.drawEllipse(QRectF(a, b, c - a, d - b));
        } else if (kind == 2) {
            int m = r.I();
            QPolygonF poly;
            for (int k = 0; k < m; ++k) {
                double x = r.I();
                poly << QPointF(x, r.I());
            }
            p.drawPolygon(poly);
        } else if (kind == 3) {
            // Kind 3 is a regular n-sided polygon given by its centre and one vertex, which sets
            // the radius and the starting angle. For example, centre (0,0), vertex (10,0) and n 4
            // give (10,0), (0,10), (-10,0) and (0,-10).
            double cx = r.I(), cy = r.I(), vx = r.I(), vy = r.I();
            int n = r.I();
            double rad = std::hypot(vx - cx, vy - cy), a0 = std::atan2(vy - cy, vx - cx);
            QPolygonF poly;
            for (int k = 0; k < n; ++k)
                poly << QPointF(cx + rad * std::cos(a0 + 2 * M_PI * k / n),
                                cy + rad * std::sin(a0 + 2 * M_PI * k / n));
            p.drawPolygon(poly);
        } else if (kind == 4) {
            // Kind 4 starts with five values this sheet does not use, then m points. The first
            // point starts the path and each following triple is one cubic segment; a leftover
            // pair or single point is ignored.
            r.I(), r.I(), r.I(), r.I(), r.I();
            int m = r.I();
            std::vector<QPointF> pts;
            for (int k = 0; k < m; ++k) {
                double x = r.I();
                pts.emplace_back(x, r.I());
            }
            QPainterPath path(pts[0]);
            for (std::size_t k = 1; k + 2 < pts.size(); k += 3)
                path.cubicTo(pts[k], pts[k + 1], pts[k + 2]);
            path.closeSubpath();
            p.drawPath(path);
        }
    }
    p.end();
    // An overrun or leftover bytes paint the whole cell red, so a malformed pattern stands out on
    // the sheet.
    if (!r.ok || r.pos != bytes.size()) img.fill(Qt::red);
    return img;
}

void PatternSheet(const QString& gen, const QString& out) {
    auto entries = PackEntries(gen + "/QRX_PATTERNS.zip");
    const int cell = 120, cols = 12;
    // Rows round up; for example, 30 patterns in 12 columns need 3 rows.
    int rows = int((entries.size() + cols - 1) / cols);
    QImage sheet = Sheet(cols * (cell + 10) + 10, rows * (cell + 26) + 10);
    QPainter p(&sheet);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QImage img = DrawPattern(entries[i].bytes, cell);
        int x = 10 + int(i % cols) * (cell + 10), y = 10 + int(i / cols) * (cell + 26);
        // Centred in its cell, since DrawPattern fits only the longer side to the cell size.
        p.drawImage(QPointF(x + (cell - img.width()) / 2.0, y + (cell - img.height()) / 2.0), img);
        // The label is the file name without its folder or extension.
        Label(p, QRectF(x, y + cell + 2, cell, 16),
              entries[i].name.section('/', -1).section('.', 0, 0));
    }
    p.end();
    sheet.save(out + "/sheet-patterns.png");
}

// --- Textures: the whole tile reduced, and the corner where four tiles meet at 1:1.
void TextureSheets(const QString& gen, const QString& out) {
    auto entries = PackEntries(gen + "/QRX_TEXTURES.zip");
    const int cell = 150, cols = 4, perSheet = 24;
    // Splits the textures over numbered sheets of 24. For example, 50 textures give sheets 1 and 2
    // with 24 each and sheet 3 with 2.
    for (std::size_t start = 0, n = 1; start < entries.size(); start += perSheet, ++n) {
        std::size_t count = std::min<std::size_t>(perSheet, entries.size() - start);
        int rows = int((count + cols - 1) / cols);
        QImage sheet = Sheet(cols * (2 * cell + 20) + 10, rows * (cell + 26) + 10);
        QPainter p(&sheet);
        for (std::size_t i = 0; i < count; ++i) {
            const Entry& e = entries[start + i];
            QImage tile;
            tile.loadFromData(e.bytes, "JPG");
            int x = 10 + int(i % cols) * (2 * cell + 20), y = 10 + int(i / cols) * (cell + 26);
            p.drawImage(QRectF(x, y, cell, cell), tile);
            // Lays four copies in a 2 by 2 grid. The crop below is centred on the point where all
            // four meet, so the tiling seams form a cross through the middle of the 1:1 close-up.
            QImage four(tile.width() * 2, tile.height() * 2, QImage::Format_RGB32);
            QPainter fp(&four);
            for (int k = 0; k < 4; ++k)
                fp.drawImage((k % 2) * tile.width(), (k / 2) * tile.height(), tile);
            fp.end();
            p.drawImage(QPointF(x + cell + 2, y),
                        four.copy(tile.width() - cell / 2, tile.height() - cell / 2, cell, cell));
            Label(p, QRectF(x, y + cell + 2, 2 * cell, 16),
                  QString("%1  %2x%3  %4 KB")
                      .arg(e.name.section('/', -1))
                      .arg(tile.width())
                      .arg(tile.height())
                      .arg(e.bytes.size() / 1024));
        }
        p.end();
        sheet.save(out + QString("/sheet-textures-%1.png").arg(n));
    }
}

// --- Path data: M L C Z and their relative forms.
QPainterPath ParsePath(const QString& text) {
    QPainterPath path;
    const QByteArray s = text.toLatin1();
    qsizetype i = 0;
    auto skip = [&] {
        // Separators are space, comma, tab and CR; a letter also ends a number.
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t' || s[i] == '\r'))
            ++i;
    };
    auto number = [&](double& v) {
        skip();
        qsizetype start = i;
        // A number is an optional sign followed by digits and dots, with no exponent. If nothing
        // is read there is no number, which stops the parse.
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        while (i < s.size() && (std::isdigit(uchar(s[i])) || s[i] == '.'))
            ++i;
        if (start == i) return false;
        v = s.mid(start, i - start).toDouble();
        return true;
    };
    char cmd = 0;
    QPointF cur, start;
    while (true) {
        skip();
        if (i >= s.size()) break;
        // A letter sets the command; otherwise the previous command repeats, so "L 1 2 3 4" draws
        // two lines.
        if (std::isalpha(uchar(s[i]))) cmd = s[i++];
        bool rel = std::islower(uchar(cmd));
        char c = char(std::toupper(uchar(cmd)));
        if (c == 'Z') {
            path.closeSubpath();
            // Z returns the current point to the start of the subpath, which relative commands
            // after it build on.
            cur = start;
            continue;
        }
        int n = c == 'C' ? 3 : 1;
        QPointF pts[3];
        bool ok = true;
        for (int k = 0; k < n && ok; ++k) {
            double x = 0, y = 0;
            ok = number(x) && number(y);
            // Relative points are offset from the point before the command, so all three points of
            // a relative C share one origin.
            pts[k] = rel ? cur + QPointF(x, y) : QPointF(x, y);
        }
        // The first malformed or missing number ends the parse, keeping whatever was already
        // built.
        if (!ok) break;
        if (c == 'M') {
            path.moveTo(pts[0]);
            start = pts[0];
            // Pairs after a move repeat as lines, relative after m. Example: "m 10 10 5 0 z" moves
            // to (10,10), draws to (15,10) and closes.
            cmd = rel ? 'l' : 'L';
        } else if (c == 'L')
            path.lineTo(pts[0]);
        else if (c == 'C')
            path.cubicTo(pts[0], pts[1], pts[2]);
        // Commands other than M, L and C draw nothing but still take one point and move the
        // current point.
        cur = c == 'C' ? pts[2] : pts[0];
    }
    return path;
}

void DrawFitted(QPainter& p, const QPainterPath& path, QRectF box, QColor fill,
                QColor stroke = Qt::transparent) {
    // Scales the path to fit the box, keeping its proportions, and centres it; a path with zero
    // width or height is not drawn. The pen width 2/s makes the outline 2 pixels wide after
    // scaling.
    QRectF b = path.boundingRect();
    if (b.width() <= 0 || b.height() <= 0) return;
    double s = std::min(box.width() / b.width(), box.height() / b.height());
    p.save();
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-b.center());
    p.setBrush(fill);
    p.setPen(stroke == Qt::transparent ? QPen(Qt::NoPen) : QPen(stroke, 2 / s));
    p.drawPath(path);
    p.restore();
}

void SymbolSheets(const QString& gen, const QString& out) {
    auto entries = PackEntries(gen + "/QRX_SYMBOL.zip");
    int n = 1;
    for (auto& e : entries) {
        // One sheet per pack entry, with one outline per non-empty line.
        QStringList lines = QString::fromLatin1(e.bytes).split('\n', Qt::SkipEmptyParts);
        const int cell = 48, cols = 20;
        int rows = int((lines.size() + cols - 1) / cols);
        // Twenty 48-pixel cells per row below a header line; for example, 45 outlines need 3 rows.
        QImage sheet = Sheet(cols * (cell + 4) + 20, rows * (cell + 4) + 40, Qt::white);
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        Label(p, QRectF(0, 4, sheet.width(), 16),
              QString("%1: %2 outlines").arg(e.name).arg(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            QRectF box(10 + (i % cols) * (cell + 4), 28 + (i / cols) * (cell + 4), cell, cell);
            p.fillRect(box, QColor(0xF2F2F2));
            QPainterPath path = ParsePath(lines[i]);
            path.setFillRule(Qt::OddEvenFill); // as a plain path fills
            // Drawn 4 pixels inside each cell.
            DrawFitted(p, path, box.adjusted(4, 4, -4, -4), QColor(0x203A60));
        }
        p.end();
        sheet.save(out + QString("/sheet-symbols-%1.png").arg(n++));
    }
}

void PictureSheet(const QString& gen, const QString& out) {
    QImage sheet = Sheet(1340, 1060);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The sample photo is drawn stretched to 256 by 240, then again at its own size beside it.
    QImage photo(gen + "/QRX_FILTER.bmp");
    p.drawImage(QRectF(10, 10, 256, 240), photo);
    p.drawImage(QPointF(276, 10), photo);
    Label(p, QRectF(10, 252, 330, 16),
          QString("QRX_FILTER %1x%2 depth %3")
              .arg(photo.width())
              .arg(photo.height())
              .arg(photo.depth()));
    QImage rainbow(gen + "/QRX_RAINBOW.jpg"), sun(gen + "/QRX_SUNSHINE.jpg");
    p.drawImage(QRectF(360, 10, 300, 300), rainbow);
    Label(p, QRectF(360, 312, 300, 16), "QRX_RAINBOW");
    p.drawImage(QRectF(680, 10, 300, 300), sun);
    Label(p, QRectF(680, 312, 300, 16), "QRX_SUNSHINE");
    // Overlays as the effects use them: screened over the sample photo.
    QImage big = photo.scaled(300, 280, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // Each overlay is screened over its own copy of the enlarged photo, stretched to the
        // photo's full 300 by 280.
        QImage a = big.copy(), b = big.copy();
        QPainter pa(&a);
        pa.setCompositionMode(QPainter::CompositionMode_Screen);
        pa.drawImage(a.rect(), rainbow);
        pa.end();
        QPainter pb(&b);
        pb.setCompositionMode(QPainter::CompositionMode_Screen);
        pb.drawImage(b.rect(), sun);
        pb.end();
        p.drawImage(QPointF(1000, 10), a);
        p.drawImage(QPointF(1000, 300), b.copy(0, 0, 300, 260));
    }
    for (int i = 1; i <= 3; ++i) {
        QImage mask(gen + QString("/QRX_MASK%1.png").arg(i));
        QRectF r(10 + (i - 1) * 330, 350, 320,
                 320 * double(mask.height()) / std::max(1, mask.width()));
        p.drawImage(r, big);
        p.drawImage(r, mask);
        Label(p, QRectF(r.x(), r.bottom() + 2, r.width(), 16),
              QString("QRX_MASK%1 %2x%3 over the sample")
                  .arg(i)
                  .arg(mask.width())
                  .arg(mask.height()));
    }
    auto gui = PackEntries(gen + "/QRX_GUI.zip");
    for (auto& e : gui)
        if (e.name.endsWith("ColorPicker.png")) {
            QImage chart;
            chart.loadFromData(e.bytes, "PNG");
            p.drawImage(QPointF(1000, 590), chart);
            Label(p, QRectF(1000, 590 + chart.height() + 2, 184, 16),
                  QString("ColorPicker %1x%2").arg(chart.width()).arg(chart.height()));
        }
    const char* pops[] = {"QRX_POP1", "QRX_POP2", "QRX_SPEAKPOP", "QRX_STARPOP"};
    for (int i = 0; i < 4; ++i) {
        QRectF box(10 + i * 250, 730, 230, 230);
        p.fillRect(box, QColor(0x6F9FD8));
        QPainterPath path = ParsePath(QString::fromLatin1(ReadFile(gen + "/" + pops[i] + ".txt")));
        // Bubble outlines are filled white and outlined on a blue box, inset 15 pixels.
        DrawFitted(p, path, box.adjusted(15, 15, -15, -15), Qt::white, QColor(0xC8545454));
        Label(p, QRectF(box.x(), box.bottom() + 2, box.width(), 16), pops[i]);
    }
    p.end();
    sheet.save(out + "/sheet-pictures.png");
}

// The translator logo at its two sizes, on white (its tip panel), grey and dark.
void LogoSheet(const QString& gen, const QString& out) {
    QImage sheet = Sheet(560, 200);
    QPainter p(&sheet);
    const QImage small(gen + "/QRX_LOGO.png"), large(gen + "/QRX_LOGO96.png");
    const QColor backs[] = {Qt::white, QColor(0xE4E4E4), QColor(0x303030)};
    for (int i = 0; i < 3; ++i) {
        QRectF box(10 + i * 180, 10, 170, 150);
        p.fillRect(box, backs[i]);
        p.drawImage(QPointF(box.x() + 10, box.y() + 10), small);
        // The 96-pixel logo sits 56 pixels right of the small one: 48 pixels of width plus an
        // 8-pixel gap.
        p.drawImage(QPointF(box.x() + 66, box.y() + 10), large);
    }
    Label(p, QRectF(0, 170, sheet.width(), 16),
          QString("QRX_LOGO %1x%2 and QRX_LOGO96 %3x%4")
              .arg(small.width())
              .arg(small.height())
              .arg(large.width())
              .arg(large.height()));
    p.end();
    sheet.save(out + "/sheet-logo.png");
}

// --- Decoration packs: every picture on a checkerboard at half size and, under the
// grid, the first ones at full size over a plain skin tone and a dark photo tone.
void DecorationSheet(const QString& file, const QString& out) {
    auto entries = PackEntries(file);
    if (entries.empty()) return;
    const QString name = QFileInfo(file).completeBaseName();
    const int cell = 230, cols = 6;
    // Six cells per row; for example, 13 pictures need 3 rows.
    int rows = int((entries.size() + cols - 1) / cols);
    QImage sheet = Sheet(cols * (cell + 10) + 10, rows * (cell + 26) + 40);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Label(p, QRectF(0, 6, sheet.width(), 16),
          QString("%1: %2 pictures, %3 KB")
              .arg(name)
              .arg(entries.size())
              .arg(QFileInfo(file).size() / 1024));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QImage img;
        img.loadFromData(entries[i].bytes, "PNG");
        const int x = 10 + int(i % cols) * (cell + 10), y = 30 + int(i / cols) * (cell + 26);
        const QRectF box(x, y, cell, cell);
        // Alternate backgrounds: checkerboard and a skin tone, to judge both edges.
        if (i % 2)
            p.fillRect(box, QColor(0xE8B89A));
        else
            Checker(p, box);
        if (!img.isNull()) {
            // Shrinks the picture to fit 10 pixels inside the cell, keeping its proportions, but
            // never enlarges it. A 100 by 80 picture would scale to 220 by 176, so it stays 100 by
            // 80; a 400 by 200 picture becomes 220 by 110.
            QSizeF s = QSizeF(img.size()).scaled(box.size() - QSizeF(10, 10), Qt::KeepAspectRatio);
            if (s.width() > img.width()) s = img.size();
            p.drawImage(QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
        }
        // Pictures without an alpha channel are flagged in the label.
        Label(p, QRectF(x, y + cell + 2, cell, 16),
              QString("%1  %2x%3%4")
                  .arg(entries[i].name.section('/', -1))
                  .arg(img.width())
                  .arg(img.height())
                  .arg(img.hasAlphaChannel() ? "" : " NO ALPHA"));
    }
    p.end();
    sheet.save(out + "/sheet-pack-" + name + ".png");
}

void BackgroundSheet(const QString& file, const QString& out) {
    auto entries = PackEntries(file);
    if (entries.empty()) return;
    const int w = 320, h = 240, cols = 5;
    int rows = int((entries.size() + cols - 1) / cols);
    QImage sheet = Sheet(cols * (w + 10) + 10, rows * (h + 26) + 40);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Label(p, QRectF(0, 6, sheet.width(), 16),
          QString("Backgrounds: %1 pictures, %2 KB")
              .arg(entries.size())
              .arg(QFileInfo(file).size() / 1024));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QImage img;
        // Each background is stretched into a 320 by 240 cell, five per row.
        img.loadFromData(entries[i].bytes, "JPG");
        const int x = 10 + int(i % cols) * (w + 10), y = 30 + int(i / cols) * (h + 26);
        p.drawImage(QRectF(x, y, w, h), img);
        Label(p, QRectF(x, y + h + 2, w, 16),
              QString("%1  %2x%3  %4 KB")
                  .arg(entries[i].name.section('/', -1))
                  .arg(img.width())
                  .arg(img.height())
                  .arg(entries[i].bytes.size() / 1024));
    }
    p.end();
    sheet.save(out + "/sheet-backgrounds.png");
    // One at full size, to judge grain and banding.
    QImage first;
    // The early return above guarantees front() exists. The detail is the top-left 800 by 600 at
    // 1:1.
    if (first.loadFromData(entries.front().bytes, "JPG"))
        first.copy(0, 0, 800, 600).save(out + "/sheet-background-detail.png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: assetsheet GENERATED OUTDIR [PACKDIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString gen = argv[1], out = argv[2];
    // Each sheet reads from GENERATED and saves its PNGs into OUTDIR, which is not created here.
    FrameSheet(gen, out);
    PatternSheet(gen, out);
    TextureSheets(gen, out);
    SymbolSheets(gen, out);
    PictureSheet(gen, out);
    LogoSheet(gen, out);
    if (argc == 4) {
        QDir packs(argv[3]);
        // Packs are handled in name order: Backgrounds.zip gets the background sheet and every
        // other zip a decoration sheet.
        for (const QString& zip : packs.entryList({"*.zip"}, QDir::Files, QDir::Name)) {
            if (zip == "Backgrounds.zip")
                BackgroundSheet(packs.filePath(zip), out);
            else
                DecorationSheet(packs.filePath(zip), out);
        }
    }
    return 0;
}
