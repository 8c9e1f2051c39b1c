#pragma once
// Photo metadata made by hand for the tests: an EXIF block with an orientation, a GPS
// directory and a thumbnail, an XMP packet and a real ICC profile (Qt's Adobe RGB).
#include "PhotoMetadata.h"

#include <QColorSpace>

#include <algorithm>
#include <string>

namespace pixmora::testfixtures {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// A little-endian EXIF block: camera make, orientation, a GPS directory, and a second
// directory with a 16-byte thumbnail at the very end.
struct ExifFixture {
    Bytes bytes;
    std::size_t orientationValue = 0, nextLink = 0, thumbnail = 0;
};

inline ExifFixture MakeExif(int orientation) {
    ExifFixture f;
    Bytes& b = f.bytes;
    b.assign(8 + 2 + 3 * 12 + 4 + 2 + 12 + 4 + 2 + 2 * 12 + 4 + 16, 0);
    std::copy_n("II*\0", 4, b.begin());
    Put32(b, 4, 8);
    const std::size_t ifd0 = 8, gps = ifd0 + 2 + 36 + 4, ifd1 = gps + 2 + 12 + 4;
    f.thumbnail = ifd1 + 2 + 24 + 4;
    Put16(b, ifd0, 3);
    auto entry = [&](std::size_t at, unsigned tag, unsigned type, unsigned count, unsigned value) {
        Put16(b, at, tag), Put16(b, at + 2, type), Put32(b, at + 4, count), Put32(b, at + 8, value);
    };
    entry(ifd0 + 2, 0x010F, 2, 4, 0x006D6143); // "Cam\0"
    entry(ifd0 + 14, 0x0112, 3, 1, unsigned(orientation));
    entry(ifd0 + 26, 0x8825, 4, 1, unsigned(gps));
    f.orientationValue = ifd0 + 14 + 8;
    f.nextLink = ifd0 + 38;
    Put32(b, f.nextLink, unsigned(ifd1));
    Put16(b, gps, 1);
    entry(gps + 2, 0x0001, 2, 2, 'N');
    Put16(b, ifd1, 2);
    entry(ifd1 + 2, 0x0201, 4, 1, unsigned(f.thumbnail));
    entry(ifd1 + 14, 0x0202, 4, 1, 16);
    for (int i = 0; i < 16; ++i)
        b[f.thumbnail + i] = std::uint8_t(0xA0 + i);
    return f;
}

inline TPhotoMetadata FullMetadata(int orientation) {
    TPhotoMetadata m;
    m.exif = MakeExif(orientation).bytes;
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
    m.xmp.assign(xmp.begin(), xmp.end());
    const QByteArray icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    m.icc.assign(icc.begin(), icc.end());
    return m;
}

// The block a saved edit should carry, by hand: orientation 1, no second directory,
// the thumbnail cut off the end.
inline Bytes ExpectedSavedExif(int orientation) {
    ExifFixture f = MakeExif(orientation);
    Put16(f.bytes, f.orientationValue, 1);
    Put32(f.bytes, f.nextLink, 0);
    f.bytes.resize(f.thumbnail);
    return f.bytes;
}

} // namespace pixmora::testfixtures
