// SPDX-License-Identifier: MIT
// I/O port access (the IN and OUT instructions). Each access takes about a
// microsecond, as on the ISA bus, so a loop that polls a port always ends;
// with interrupts enabled, an interrupt that is due runs after the access.
#pragma once
#include <cstdint>

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
