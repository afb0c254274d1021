/*
 * Decodes a whole Radiance file held in memory to raw RGBE bytes and converts single channels to
 * floats, as a yardstick for the tests. DecodeReferenceRadiance finds the resolution line, then
 * passes one Reader through ReadScanline for each row, so each row has to consume exactly its own
 * bytes for the next to start right. ReadScanline handles run-length rows and leaves the others to
 * ReadFlat. Any error stops the decoding with ok still false.
 */
#include "tests/unit/content/reference_rgbe.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Holds a reference to the file's bytes, which have to outlive it.
struct Reader {
    const std::vector<std::uint8_t>& f;
    size_t at = 0;
    bool Get(std::uint8_t& b) {
        if (at >= f.size()) return false;
        b = f[at++];
        return true;
    }
};

bool ReadFlat(Reader& r, std::vector<std::uint8_t>& row, unsigned n, unsigned start) {
    unsigned shift = 0;
    for (unsigned x = start; x < n;) {
        std::uint8_t p[4];
        for (auto& b : p)
            if (!r.Get(b)) return false;
        if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
            if (x == 0) return false;
            // Consecutive repeats are the higher bytes of one count: 3 and then 1 repeat the pixel
            // 3 + 256 times. The 64-bit type keeps the check against n from wrapping.
            const unsigned long long count = (unsigned long long)p[3] << shift;
            if (x + count > n) return false;
            // Both k and x advance, so each copy reads the pixel just written.
            for (unsigned long long k = 0; k < count; ++k, ++x) std::memcpy(&row[4 * x], &row[4 * (x - 1)], 4);
            shift += 8;
        } else {
            std::memcpy(&row[4 * x], p, 4);
            ++x;
            shift = 0;
        }
    }
    return true;
}

bool ReadScanline(Reader& r, std::vector<std::uint8_t>& row, unsigned n) {
    // Nothing is consumed yet, so ReadFlat sees the row from its first byte.
    if (n < 8 || n > 32767 || r.at >= r.f.size() || r.f[r.at] != 2) return ReadFlat(r, row, n, 0);
    if (r.at + 4 > r.f.size()) return false;
    const std::uint8_t* s = &r.f[r.at];
    r.at += 4;
    if (s[1] != 2 || s[2] >= 128) {
        // These four bytes are already consumed and turn out to be an ordinary pixel, so they are
        // stored and flat reading goes on from pixel 1.
        std::memcpy(&row[0], s, 4);
        return ReadFlat(r, row, n, 1);
    }
    if (s[2] * 256u + s[3] != n) return false;
    for (int c = 0; c < 4; ++c) {
        for (unsigned x = 0; x < n;) {
            std::uint8_t code, v;
            if (!r.Get(code)) return false;
            // Codes above 128 are runs of code - 128, others literal counts, so 131 repeats one
            // value 3 times.
            if (code > 128) {
                if (!r.Get(v) || x + (code - 128) > n) return false;
                for (int k = 0; k < code - 128; ++k) row[4 * x++ + c] = v;
            } else {
                if (x + code > n) return false;
                for (int k = 0; k < code; ++k) {
                    if (!r.Get(v)) return false;
                    row[4 * x++ + c] = v;
                }
            }
        }
    }
    return true;
}

}  // namespace

float ReferenceChannel(std::uint8_t byte, std::uint8_t exponent) {
    // 136 is the exponent bias 128 plus 8 for the byte's scale: byte 128 with exponent 128 gives
    // 128.5 / 256.
    return exponent == 0 ? 0.0f : (float)std::ldexp((double)byte + 0.5, (int)exponent - 136);
}

ReferencePicture DecodeReferenceRadiance(const std::vector<std::uint8_t>& file) {
    ReferencePicture pic;
    const std::string text(file.begin(), file.end());
    const size_t headerEnd = text.find("\n\n");
    if (headerEnd == std::string::npos) return pic;
    const size_t lineEnd = text.find('\n', headerEnd + 2);
    if (lineEnd == std::string::npos) return pic;
    const std::string line = text.substr(headerEnd + 2, lineEnd - headerEnd - 2);
    char s1, a1, s2, a2;
    unsigned n1, n2;
    if (std::sscanf(line.c_str(), " %c%c %u %c%c %u", &s1, &a1, &n1, &s2, &a2, &n2) != 6) return pic;
    // "-Y H +X W": H scanlines of W pixels; "+X W +Y H": W scanlines of H pixels.
    pic.height = n1;
    pic.width = n2;
    Reader r{file, lineEnd + 1};
    std::vector<std::uint8_t> row(4ull * pic.width);
    pic.rgbe.reserve(4ull * pic.width * pic.height);
    for (unsigned y = 0; y < pic.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        if (!ReadScanline(r, row, pic.width)) return pic;
        pic.rgbe.insert(pic.rgbe.end(), row.begin(), row.end());
    }
    pic.ok = true;
    return pic;
}
