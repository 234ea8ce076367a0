/*
 * Draws sample texts and figures on a panel.
 */
#include "lcd_wnd/demo.h"

namespace lcdsim {

void DrawDemoTexts(LcdWnd& lcd) {
    lcd.DrawString(0, 0, kDemoKoreanLine);
    // A glyph is two eight-row bands, so row 16 is just below.
    lcd.DrawString(0, 16, kDemoAsciiLine);
}

void DrawDemoFigures(LcdWnd& lcd) {
    lcd.DrawCircle(30, 40, 30);
    lcd.DrawLine(30, 40, 120, 40);
}

}  // namespace lcdsim
