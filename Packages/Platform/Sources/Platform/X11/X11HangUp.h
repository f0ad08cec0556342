#pragma once
// The program's windows taken off the screen at once, before its process
// ends: the server takes down every window of Qt's connection when that
// connection's socket shuts. A process whose thread waits in the kernel (a
// read from a share that stopped answering) keeps its sockets open past its
// end, until that wait ends, and its windows would stay on screen, drawn by
// no one, beside those of the next start.
namespace Platform::X11Session {

// Shuts Qt's connection to the server; nothing of X works in this process
// after it. Does nothing when not on X11. For the last step of a quit.
void hangUp();

}  // namespace Platform::X11Session
