// The start-up demonstration: a Korean line, an ASCII line, a circle and a
// line, drawn through the panel's public operations. The dialog draws the
// texts and the figures at two different steps of its initialisation; the
// headless renderer draws both in a row.
#pragma once

#include "cells/cell_model.h"

// "1.가나다-까마귀둥지위를 날아간새": 32 bytes of CP949, one group per
// character, which spans exactly the 256 columns of the default matrix.
namespace lcdsim {

constexpr char kDemoKoreanLine[] =
    "1" "."
    "\xB0\xA1" "\xB3\xAA" "\xB4\xD9"                          // 가 나 다
    "-"
    "\xB1\xEE" "\xB8\xB6" "\xB1\xCD" "\xB5\xD5" "\xC1\xF6"    // 까 마 귀 둥 지
    "\xC0\xA7" "\xB8\xA6"                                     // 위 를
    " "
    "\xB3\xAF" "\xBE\xC6" "\xB0\xA3" "\xBB\xF5";              // 날 아 간 새
static_assert(sizeof(kDemoKoreanLine) == 32 + 1);

constexpr char kDemoAsciiLine[] = "abcdefABCDEF1234567890!@#$%^&*()_+-=";
static_assert(sizeof(kDemoAsciiLine) == 36 + 1);

// The Korean line at (0, 0), the ASCII line at (0, 16).
void DrawDemoTexts(CellModel& lcd);
// The circle of radius 30 around (30, 40), then the line from (30, 40) to (120, 40).
void DrawDemoFigures(CellModel& lcd);

}  // namespace lcdsim
