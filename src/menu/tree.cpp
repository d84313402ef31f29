// SPDX-License-Identifier: MIT
// The menu tree and the content catalogue: the twelve menus, where each
// one's screen and every article and picture lie in the container, and the
// loop that every menu runs.
#include "container/container.h"
#include "menu/menu.h"
#include "picture/picture.h"
#include "viewer/viewer.h"

uint8_t MenuDepth;
uint8_t MenuChain[kMaxMenuDepth];
uint8_t RememberedSelection[kMaxMenuDepth];

namespace {

constexpr MenuAction Sub(uint8_t menu) { return {ActionSubmenu, menu, 0}; }
constexpr MenuAction Art(uint32_t file_offset, uint16_t length) { return {ActionArticle, file_offset, length}; }
constexpr MenuAction Pic(uint32_t pixel_offset, uint32_t palette_offset) {
    return {ActionPicture, pixel_offset, palette_offset};
}

enum MenuIndex : uint8_t {
    Main = 0,
    SectionA,
    SubA1,
    SubA2,
    SubA3,
    SubA4,
    SubA5,
    SectionB,
    SectionC,
    SectionD,
    SectionE,
    Gallery,
};

} // namespace

constexpr MenuEntry MenuTable[kMenuCount] = {
    // {screen    items per-col row col bar step} reset
    {{0x189C72, 6, 6, 12, 17, 23, 1},
     1, // main menu
     {Sub(SectionA), Sub(SectionB), Sub(SectionC), Sub(SectionD), Sub(SectionE), Sub(Gallery)}},
    {{0x18AC12, 5, 5, 12, 17, 23, 1},
     0, // section menu A
     {Sub(SubA1), Sub(SubA2), Sub(SubA3), Sub(SubA4), Sub(SubA5)}},
    {{0x18BBB2, 6, 6, 11, 17, 23, 1},
     0, // sub-section menu A1
     {Art(0x0D0C72, 14240), Art(0x0C6952, 13600), Art(0x0B3992, 12800), Art(0x0CD4D2, 14240), Art(0x0B6B92, 12960),
      Art(0x0BD0D2, 12960)}},
    {{0x18CB52, 5, 5, 12, 17, 23, 1},
     0, // sub-section menu A2
     {Art(0x0B9E32, 12960), Art(0x0A89F2, 10720), Art(0x0C0372, 12960), Art(0x0B0BF2, 11680), Art(0x0ADEF2, 11520)}},
    {{0x18DAF2, 2, 2, 13, 17, 23, 1},
     0, // sub-section menu A3
     {Art(0x0A39F2, 10080), Art(0x0A6152, 10400)}},
    {{0x18EA92, 2, 2, 13, 17, 23, 1},
     0, // sub-section menu A4
     {Art(0x0D4412, 27520), Art(0x0C3612, 13120)}},
    {{0x18FA32, 2, 2, 13, 17, 23, 1},
     0, // sub-section menu A5
     {Art(0x0AB3D2, 11040), Art(0x0C9E72, 13920)}},
    {{0x1909D2, 11, 6, 12, 17, 23, 1},
     0, // section menu B
     {Art(0x0EB892, 12960), Art(0x0EEB32, 13600), Art(0x0F2052, 14240), Art(0x0E8912, 12160), Art(0x0F57F2, 15200),
      Art(0x0E0AD2, 10240), Art(0x0E32D2, 10880), Art(0x0F9352, 19040), Art(0x102DB2, 25600), Art(0x0E5D52, 11200),
      Art(0x0FDDB2, 20480)}},
    {{0x191972, 15, 8, 10, 17, 23, 1},
     0, // section menu C
     {Art(0x1118B2, 12960), Art(0x10E6B2, 12800), Art(0x114B52, 13280), Art(0x12C072, 14560), Art(0x11B312, 13440),
      Art(0x11E792, 13600), Art(0x1251D2, 13920), Art(0x1091B2, 9760), Art(0x117F32, 13280), Art(0x133872, 17760),
      Art(0x10B7D2, 12000), Art(0x128832, 14400), Art(0x121CB2, 13600), Art(0x12F952, 16160), Art(0x137DD2, 20000)}},
    {{0x192912, 13, 6, 11, 17, 23, 1},
     0, // section menu D
     {Art(0x16F912, 28000), Art(0x13FB72, 14400), Art(0x17D472, 31200), Art(0x176672, 28160), Art(0x13CBF2, 12160),
      Art(0x147372, 18560), Art(0x15C8B2, 25440), Art(0x162C12, 25440), Art(0x156B92, 23840), Art(0x168F72, 27040),
      Art(0x151192, 23040), Art(0x14BBF2, 21920), Art(0x1433B2, 16320)}},
    {{0x1938B2, 2, 2, 13, 17, 23, 1},
     0, // section menu E
     {Art(0x0DD8D2, 12800), Art(0x0DAF92, 10560)}},
    {{0x194852, 8, 4, 12, 17, 23, 1},
     0, // picture gallery
     {Pic(0x233276, 0x27E276), Pic(0x27E576, 0x2C9576), Pic(0x2C9876, 0x314876), Pic(0x314B76, 0x35FB76),
      Pic(0x35FE76, 0x3AAE76), Pic(0x3AB176, 0x3F6176), Pic(0x3F6476, 0x441476), Pic(0x441776, 0x48C776)}},
};

namespace {

// The tree is three levels deep at most, which the chain's arrays rely on.
constexpr uint8_t TreeDepth(uint8_t menu) {
    uint8_t deepest = 0;
    for (uint8_t i = 0; i < MenuTable[menu].layout.itemCount; ++i) {
        const MenuAction& action = MenuTable[menu].actions[i];
        if (action.kind == ActionSubmenu) {
            const uint8_t below = TreeDepth(static_cast<uint8_t>(action.target));
            if (below > deepest) deepest = below;
        }
    }
    return static_cast<uint8_t>(deepest + 1);
}
static_assert(TreeDepth(Main) <= kMaxMenuDepth);

} // namespace

void MenuLoop() {
    const uint8_t level = MenuDepth;
    const MenuEntry& menu = MenuTable[MenuChain[level]];

    MenuColumn = 0;
    RememberedSelection[level] = 1;
    for (;;) {
        MenuSelection = RememberedSelection[level];
        // RunMenu works on firstRow and firstColumn in place: fill it all anew.
        MenuSpec = menu.layout;
        if (menu.resetsColumn == 1) MenuColumn = 0;

        RunMenu();

        RememberedSelection[level] = MenuSelection;
        if (MenuSelection == 0) return;

        // Items 1 to itemCount - 1 by comparison; anything else is the last item.
        uint8_t item = menu.layout.itemCount;
        for (uint8_t candidate = 1; candidate < menu.layout.itemCount; ++candidate) {
            if (MenuSelection == candidate) {
                item = candidate;
                break;
            }
        }
        const MenuAction& action = menu.actions[item - 1];
        if (action.kind == ActionSubmenu) {
            MenuDepth = static_cast<uint8_t>(level + 1);
            MenuChain[MenuDepth] = static_cast<uint8_t>(action.target);
            MenuLoop();
            MenuDepth = level;
        } else if (action.kind == ActionArticle) {
            ArticleRef.fileOffset = action.target;
            ArticleRef.length = static_cast<uint16_t>(action.extra);
            ShowArticle();
        } else {
            PictureRef.pixelOffset = action.target;
            PictureRef.paletteOffset = action.extra;
            ShowPicture();
        }
    }
}

void MainMenu() {
    MenuDepth = 0;
    MenuChain[0] = Main;
    MenuLoop();
}
