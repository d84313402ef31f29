// SPDX-License-Identifier: MIT
// Which device answers which port: the port space as the devices filled it
// at the last Boot, and the table of ports that devices answer at fixed
// addresses, which the configuration check holds the sound card against.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The device answering a port (its name in the device table), or nullptr.
const char* PortOwner(uint16_t port);
// Empty when ports first .. first + count - 1 are free of the devices at
// fixed ports (all but the sound card); else which device has them.
std::string FixedPortsClash(uint16_t first, uint16_t count);
// Whether the table of fixed ports gives `port` to `device` (for the test
// that holds the table against the devices).
bool IsFixedPortOf(uint16_t port, const char* device);

} // namespace platform
