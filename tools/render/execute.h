// Runs parsed commands on a panel, each as the dialog or the start-up
// demonstration would.
#pragma once

#include <vector>

#include "lcd_wnd.h"
#include "script.h"

namespace render {

// `matrix W H P` is Apply: FreeMatrix, then SetMatrix(H, W, P).
// `demo` first returns to the construction geometry (256 by 128 at pitch 2,
// all dark), so it always shows the start-up picture, whatever came before.
void RunCommand(const Command& command, LcdWnd& lcd);
void RunCommands(const std::vector<Command>& commands, LcdWnd& lcd);

}  // namespace render
