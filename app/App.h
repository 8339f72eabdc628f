#pragma once

namespace taxi {

// Runs the `taxi` executable: parses the flags, boots the first scene and runs frames until
// the game quits or the frame budget is spent. Returns the process exit status.
int RunApp(int argc, char** argv);

}  // namespace taxi
