#include "pc/vga_defaults.h"

#include <array>

namespace platform {
namespace {

// Component of rgbRGB index i for the colour whose high-intensity bit is
// `high_bit` and low-intensity bit `low_bit`.
constexpr uint8_t Component(int i, int high_bit, int low_bit) {
    return static_cast<uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
}

constexpr std::array<uint8_t, 768> MakeDac() {
    std::array<uint8_t, 768> dac{};
    for (int i = 0; i < 64; ++i) {
        dac[i * 3 + 0] = Component(i, 2, 5); // red: bits 2 (R) and 5 (r)
        dac[i * 3 + 1] = Component(i, 1, 4); // green: bits 1 (G) and 4 (g)
        dac[i * 3 + 2] = Component(i, 0, 3); // blue: bits 0 (B) and 3 (b)
    }
    return dac;
}

constexpr std::array<uint8_t, 768> kDac = MakeDac();

} // namespace

const uint8_t kDefaultTextDac[768] = {
#define E(i) kDac[i]
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
#define E64(i) E8(i), E8(i + 8), E8(i + 16), E8(i + 24), E8(i + 32), E8(i + 40), E8(i + 48), E8(i + 56)
    E64(0), E64(64), E64(128), E64(192), E64(256), E64(320), E64(384), E64(448), E64(512), E64(576), E64(640), E64(704),
#undef E64
#undef E8
#undef E
};

const uint8_t kDefaultAttributePalette[16] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
};

} // namespace platform
