// .dds layout: "DDS " magic, a 124-byte header (with a 32-byte pixel format inside it), then the
// surfaces of every face, each face with its mip chain, rows tightly packed.
#include "platform/d3dx/dds_file.h"

#include <cstdint>
#include <cstring>

#include "platform/d3dx/pixel_format.h"

namespace {

// Get32 and Put32 use the machine's byte order, so the constants fit a little-endian one: the
// bytes 44 44 53 20 ("DDS ") read as 0x20534444.
constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124, kPixelFormatSize = 32;
constexpr std::size_t kFileHeaderBytes = 4 + kHeaderSize;

// Header flags
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_DEPTH = 0x800000;
// Pixel format flags
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
// Caps
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
// DDSCAPS2_ALLFACES is six bits, 10 to 15, one for each face.
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// Byte offsets of the fields used, counted from the start of the file.
enum : std::size_t {
    kOffSize = 4,
    kOffFlags = 8,
    kOffHeight = 12,
    kOffWidth = 16,
    kOffPitch = 20,
    kOffDepth = 24,
    kOffMipCount = 28,
    // The 32-byte pixel format starts here and ends at 108, where the caps begin.
    kOffPfSize = 76,
    kOffPfFlags = 80,
    kOffFourCC = 84,
    kOffBitCount = 88,
    kOffRMask = 92,
    kOffGMask = 96,
    kOffBMask = 100,
    kOffAMask = 104,
    kOffCaps = 108,
    kOffCaps2 = 112,
};

// Copies instead of casting the pointer, since the data need not be aligned. The caller must have
// checked that offset + 4 lies inside the buffer.
std::uint32_t Get32(const BYTE* p, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

void Put32(BYTE* p, std::size_t offset, std::uint32_t v) { std::memcpy(p + offset, &v, sizeof v); }

// One row of the mask table. An alpha mask of 0 stands for a format without alpha, and
// FormatFromPixelFormat relies on that to tell X8R8G8B8 from A8R8G8B8.
struct MaskFormat {
    D3DFORMAT format;
    std::uint32_t flags, bitCount, r, g, b, a;
};

// The mask layouts read; the first entry of each format is also how it is written.
constexpr MaskFormat kMaskFormats[] = {
    {D3DFMT_A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xff0000, 0xff00, 0xff, 0xff000000},
    {D3DFMT_X8R8G8B8, DDPF_RGB, 32, 0xff0000, 0xff00, 0xff, 0},
    {D3DFMT_A8B8G8R8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xff, 0xff00, 0xff0000, 0xff000000},
    {D3DFMT_A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xf00, 0xf0, 0xf, 0xf000},
    {D3DFMT_A8, DDPF_ALPHA, 8, 0, 0, 0, 0xff},
};

// Formats written as their numeric code in the FourCC field.
bool IsFourCCFormat(D3DFORMAT f) {
    return f == D3DFMT_A16B16G16R16 || f == D3DFMT_A16B16G16R16F || f == D3DFMT_A32B32G32R32F;
}

// A set FourCC flag decides alone, and the masks are then not looked at. Otherwise the first row
// of kMaskFormats that fits wins.
bool FormatFromPixelFormat(const BYTE* d, D3DFORMAT* pFormat, std::string* pReason) {
    const std::uint32_t flags = Get32(d, kOffPfFlags);
    if (flags & DDPF_FOURCC) {
        const std::uint32_t fourCC = Get32(d, kOffFourCC);
        if (IsFourCCFormat((D3DFORMAT)fourCC)) {
            *pFormat = (D3DFORMAT)fourCC;
            return true;
        }
        // The fifth byte stays zero and ends the string. The number is reported as well because a
        // numeric code makes poor text: "DXT1" reads well, but code 115 shows up as just "s".
        char text[5] = {};
        std::memcpy(text, d + kOffFourCC, 4);
        for (char& c : text)
            if (c && (c < 32 || c > 126)) c = '?';
        *pReason = "unsupported FourCC \"" + std::string(text) + "\" (" + std::to_string(fourCC) + ")";
        return false;
    }
    const std::uint32_t bitCount = Get32(d, kOffBitCount), r = Get32(d, kOffRMask), g = Get32(d, kOffGMask),
                        b = Get32(d, kOffBMask);
    // The alpha mask counts only when a flag announces it. A 32-bit file with 0xff000000 in that
    // field but no alpha flag gets a = 0, fails the A8R8G8B8 row and matches X8R8G8B8.
    const std::uint32_t a = (flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? Get32(d, kOffAMask) : 0;
    for (const MaskFormat& m : kMaskFormats) {
        // The A8 row has no RGB flag, so its colour masks are not compared; the test below asks
        // for DDPF_ALPHA instead.
        const bool colourOk = (m.flags & DDPF_RGB) ? (flags & DDPF_RGB) && r == m.r && g == m.g && b == m.b : true;
        if (bitCount == m.bitCount && colourOk && a == m.a && ((m.flags & DDPF_ALPHA) == 0 || (flags & DDPF_ALPHA))) {
            *pFormat = m.format;
            return true;
        }
    }
    *pReason = "unsupported pixel format (flags " + std::to_string(flags) + ", " + std::to_string(bitCount) + " bits)";
    return false;
}

}  // namespace

bool ParseDds(const BYTE* data, std::size_t size, TextureImage* pImage, std::string* pReason) {
    if (size < 4 || Get32(data, 0) != kMagic) {
        *pReason = "not a DDS file (no \"DDS \" magic)";
        return false;
    }
    // The fields below lie within these 128 bytes, and the data-size check further down subtracts
    // them from size, which must not wrap.
    if (size < kFileHeaderBytes) {
        *pReason = "truncated header (" + std::to_string(size) + " of 128 bytes)";
        return false;
    }
    if (Get32(data, kOffSize) != kHeaderSize || Get32(data, kOffPfSize) != kPixelFormatSize) {
        *pReason = "bad header size";
        return false;
    }
    const std::uint32_t flags = Get32(data, kOffFlags), caps2 = Get32(data, kOffCaps2);
    const std::uint32_t width = Get32(data, kOffWidth), height = Get32(data, kOffHeight);
    if (width == 0 || height == 0 || width > kMaxTextureDimension || height > kMaxTextureDimension) {
        *pReason = "bad dimensions " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // The depth field means something only with its flag, and a depth of 0 or 1 passes as a flat
    // texture.
    if ((caps2 & DDSCAPS2_VOLUME) || ((flags & DDSD_DEPTH) && Get32(data, kOffDepth) > 1)) {
        *pReason = "volume textures are not supported";
        return false;
    }
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    // The copy loop takes six faces one after another, so a file that leaves some out would shift
    // the later ones.
    if (cube && (caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES) {
        *pReason = "partial cube map (not all six faces present)";
        return false;
    }
    if (cube && width != height) {
        *pReason = "cube map faces are not square";
        return false;
    }
    // Without the flag the count field is ignored. EncodeDds fills that field but sets the flag
    // only above one level, so a single-level image still comes back with one level.
    std::uint32_t levels = (flags & DDSD_MIPMAPCOUNT) ? Get32(data, kOffMipCount) : 1;
    if (levels == 0) levels = 1;
    if (levels > FullMipChainLength(width, height)) {
        *pReason = "mip count " + std::to_string(levels) + " exceeds the chain of a " + std::to_string(width) + " x " +
                   std::to_string(height) + " texture";
        return false;
    }
    D3DFORMAT format;
    if (!FormatFromPixelFormat(data, &format, pReason)) return false;

    // Every surface must lie inside the file before anything is allocated.
    const std::uint64_t texelSize = BytesPerTexel(format);
    // Summed in 64 bits. A 4 x 4 A8R8G8B8 face with three levels has 16 + 4 + 1 = 21 texels, so 84
    // bytes; a cube of them needs 504 after the header.
    std::uint64_t faceBytes = 0;
    for (std::uint32_t level = 0; level < levels; ++level)
        faceBytes += (std::uint64_t)MipDimension(width, level) * MipDimension(height, level) * texelSize;
    const std::uint64_t needed = faceBytes * (cube ? 6u : 1u);
    // Only a shortage is refused; bytes left over after the last surface are ignored.
    if (needed > size - kFileHeaderBytes) {
        *pReason = "truncated data (" + std::to_string(size - kFileHeaderBytes) + " of " + std::to_string(needed) +
                   " bytes)";
        return false;
    }

    TextureImage image;
    if (!image.Allocate(format, cube, width, height, levels)) {
        *pReason = "cannot hold the texture";
        return false;
    }
    const BYTE* p = data + kFileHeaderBytes;
    for (UINT face = 0; face < image.FaceCount(); ++face)
        for (UINT level = 0; level < levels; ++level) {
            // p is not checked again here. The sizes Allocate gives the surfaces must therefore
            // add up to the total computed above, and any change to one calculation has to be made
            // in the other.
            std::vector<BYTE>& s = image.Surface(face, level);
            std::memcpy(s.data(), p, s.size());
            p += s.size();
        }
    *pImage = std::move(image);
    return true;
}

bool EncodeDds(const TextureImage& image, std::vector<BYTE>* pBytes, std::string* pReason) {
    // A texel size of 0 marks a format that cannot be stored, and it is refused before any bytes
    // are built.
    const UINT texelSize = BytesPerTexel(image.format);
    if (texelSize == 0) {
        *pReason = "format " + std::to_string((unsigned)image.format) + " cannot be written to a DDS file";
        return false;
    }
    std::size_t total = kFileHeaderBytes;
    for (const auto& s : image.surfaces) total += s.size();
    std::vector<BYTE> bytes(kFileHeaderBytes, 0);
    bytes.reserve(total);
    // Taken after reserve, which may move the buffer. The header is complete before the surfaces
    // are appended.
    BYTE* h = bytes.data();
    Put32(h, 0, kMagic);
    Put32(h, kOffSize, kHeaderSize);
    Put32(h, kOffFlags,
          DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT |
              (image.levels > 1 ? DDSD_MIPMAPCOUNT : 0u));
    Put32(h, kOffHeight, image.height);
    Put32(h, kOffWidth, image.width);
    // Bytes in one row of the top level: 256 texels of A16B16G16R16F at 8 bytes each give 2048.
    Put32(h, kOffPitch, image.width * texelSize);
    Put32(h, kOffMipCount, image.levels);
    Put32(h, kOffPfSize, kPixelFormatSize);
    if (IsFourCCFormat(image.format)) {
        // The bit count and masks keep the zeros the buffer was created with.
        Put32(h, kOffPfFlags, DDPF_FOURCC);
        Put32(h, kOffFourCC, (std::uint32_t)image.format);
    } else {
        for (const MaskFormat& m : kMaskFormats)
            if (m.format == image.format) {
                Put32(h, kOffPfFlags, m.flags);
                Put32(h, kOffBitCount, m.bitCount);
                Put32(h, kOffRMask, m.r);
                Put32(h, kOffGMask, m.g);
                Put32(h, kOffBMask, m.b);
                Put32(h, kOffAMask, m.a);
                break;
            }
    }
    // A cube counts as complex even with a single level, while the mipmap cap depends on the
    // levels alone.
    const bool complex = image.levels > 1 || image.cube;
    Put32(h, kOffCaps, DDSCAPS_TEXTURE | (complex ? DDSCAPS_COMPLEX : 0u) | (image.levels > 1 ? DDSCAPS_MIPMAP : 0u));
    Put32(h, kOffCaps2, image.cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES : 0u);
    // Appended in stored order. ParseDds reads face by face, each from its largest level down, so
    // image.surfaces has to be kept in that order.
    for (const auto& s : image.surfaces) bytes.insert(bytes.end(), s.begin(), s.end());
    *pBytes = std::move(bytes);
    return true;
}
