// Shared state of the emulated PC between its own files. Not for the logic.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t kMemoryBytes = 1u << 20;
extern uint8_t g_memory[kMemoryBytes];

} // namespace platform
