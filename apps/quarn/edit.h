// ./quarn edit FILE: the writer control in a window.
#pragma once

namespace quarn {

// argv[1] is "edit". Answers the exit code: 0 when the window closed normally, 1 on an error
// (FILE unreadable, no display...), 2 on bad arguments.
int QuarnEditCommand(int argc, char** argv);

}  // namespace quarn
