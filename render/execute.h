// Runs parsed commands on a panel, each as the dialog or the start-up
// demonstration would.
#pragma once

#include <vector>

#include "cells/cell_model.h"
#include "render/script.h"

namespace lcdsim::render {

// `matrix W H P` is Apply: FreeMatrix, then SetMatrix(H, W, P).
// `demo` first returns to the construction geometry (256 by 128 at pitch 2,
// all dark), so it always shows the start-up picture, whatever came before.
// `text` goes through DrawString on the Cp949 path and DrawUnicodeString on
// the Unicode path; `explain` and `frame` change nothing on the panel
// (render/frames.h runs scripts whose frames are outputs).
void RunCommand(const Command& command, CellModel& lcd, TextPath path = TextPath::Cp949);
void RunCommands(const std::vector<Command>& commands, CellModel& lcd, TextPath path = TextPath::Cp949);

}  // namespace render
