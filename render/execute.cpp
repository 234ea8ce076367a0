/*
 * Applies parsed script commands to a panel, choosing the drawing call by the command's kind. The
 * panel is the only state carried along, so each command works on the cells and geometry that the
 * earlier ones left. The text path matters to text commands alone.
 */
#include "render/execute.h"

#include "cells/demo.h"
#include "cells/unicode_text.h"

namespace lcdsim::render {

namespace {

void ApplyMatrix(CellModel& lcd, std::int32_t width, std::int32_t height, std::int32_t pitch) {
    // The old matrix is released before the new one is set. SetMatrix takes rows before columns,
    // the reverse of this function's parameters.
    lcd.FreeMatrix();
    lcd.SetMatrix(height, width, pitch);
}

void ShowDemo(CellModel& lcd) {
    ApplyMatrix(lcd, kDefaultCols, kDefaultRows, kDefaultDotSize);
    DrawDemoTexts(lcd);
    DrawDemoFigures(lcd);
}

void DrawText(CellModel& lcd, const Command& command, TextPath path) {
    if (path == TextPath::Unicode)
        DrawUnicodeString(lcd, command.args[0], command.args[1], command.text);
    else
        lcd.DrawString(command.args[0], command.args[1], command.text.c_str());
}

}  // namespace

void RunCommand(const Command& command, CellModel& lcd, TextPath path) {
    // Arguments are read by position and not checked here, so the command must already hold as
    // many as its kind uses.
    const auto& a = command.args;
    switch (command.kind) {
    case CommandKind::Matrix: ApplyMatrix(lcd, a[0], a[1], a[2]); break;
    case CommandKind::Clear: lcd.ClearAll(); break;
    case CommandKind::Dot: lcd.SetDot(a[0], a[1]); break;
    case CommandKind::Undot: lcd.ClearDot(a[0], a[1]); break;
    case CommandKind::Toggle: lcd.ToggleDot(a[0], a[1]); break;
    case CommandKind::Line: lcd.DrawLine(a[0], a[1], a[2], a[3]); break;
    case CommandKind::Circle: lcd.DrawCircle(a[0], a[1], a[2]); break;
    case CommandKind::Text: DrawText(lcd, command, path); break;
    case CommandKind::Explain: break;
    case CommandKind::Demo: ShowDemo(lcd); break;
    case CommandKind::Frame: break;
    }
}

void RunCommands(const std::vector<Command>& commands, CellModel& lcd, TextPath path) {
    for (const Command& command : commands) RunCommand(command, lcd, path);
}

}  // namespace render
