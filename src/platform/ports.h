// I/O port access of the emulated PC (the IN and OUT instructions).
// Every access costs about one microsecond of virtual time, as on the ISA bus,
// and lets due interrupts in when the interrupt flag is set.
#pragma once
#include <cstdint>

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
