// The menu engine and the menu tree.
#pragma once
#include <cstdint>

extern uint8_t MenuSelection;
extern uint8_t MenuColumn;
extern uint8_t MenuPhase;

void RunMenu();
void MainMenu();
