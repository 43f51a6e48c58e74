// ./quarn print: a document on one of the system's print queues, and the queues listed.
#pragma once

namespace quarn {

int QuarnPrintCommand(int argc, char** argv);

}  // namespace quarn
