// SPDX-License-Identifier: MIT
// The menu engine and the menu tree.
#pragma once
#include <cstdint>

#include "container/container.h"

extern uint8_t MenuSelection;
extern uint8_t MenuColumn;
extern uint8_t MenuPhase;

void RunMenu();
void MainMenu();

// The menu tree: every menu and the action of each of its items, as one
// constant table that MenuLoop runs on.
enum MenuActionKind : uint8_t {
    ActionSubmenu = 0, // target = index of the menu in MenuTable
    ActionArticle = 1, // target = fileOffset, extra = length
    ActionPicture = 2, // target = pixelOffset, extra = paletteOffset
};

struct MenuAction {
    uint8_t kind;
    uint32_t target;
    uint32_t extra;
};

constexpr uint8_t kMenuCount = 12;
// Cells from the left column's bar to the right column's, in every menu.
constexpr uint8_t kColumnOffset = 26;
constexpr uint8_t kMaxMenuItems = 15;
constexpr uint8_t kMaxMenuDepth = 3;

struct MenuEntry {
    MenuSpecRecord layout; // handed to RunMenu through MenuSpec
    uint8_t resetsColumn;  // 1: MenuColumn := 0 before every run (the main menu)
    MenuAction actions[kMaxMenuItems];
};

// Menu 0 is the main menu; the others in the order of their screens.
extern const MenuEntry MenuTable[kMenuCount];

// The chain of active menu loops: the menu of each level and its remembered
// selection (1-based). MenuDepth is the innermost level.
extern uint8_t MenuDepth;
extern uint8_t MenuChain[kMaxMenuDepth];
extern uint8_t RememberedSelection[kMaxMenuDepth];

// Runs the loop of the menu MenuChain[MenuDepth], entered from above, until Esc.
void MenuLoop();
