#include "cells/demo.h"

namespace lcdsim {

void DrawDemoTexts(CellModel& lcd) {
    lcd.DrawString(0, 0, kDemoKoreanLine);
    lcd.DrawString(0, 16, kDemoAsciiLine);
}

void DrawDemoFigures(CellModel& lcd) {
    lcd.DrawCircle(30, 40, 30);
    lcd.DrawLine(30, 40, 120, 40);
}

}  // namespace lcdsim
