#pragma once
// What the program keeps for as long as it runs, by design, and names: the
// threads that live with the process (the network thread, the web socket's,
// the pool's workers, a serial queue's worker for as long as its queue, the
// page renderer's reader, the page builder), the helper processes kept for the next piece of
// work (the page renderer) and the sockets a holder keeps for reuse (the
// network engine's idle connections, its wake-up pair, the renderer's pair).
// Their work is judged where it is counted (unfinishedBackgroundWork,
// WorkInFlight, AwaitedAnswers); idle, they can do nothing by themselves.
//
// Everything else a program starts, a test program's end waits for and names
// when it is still there (tests/TestMain.cpp): so every thread the program's
// own code starts is named here, long-lived or not, and a thread left running
// is named where it is found (/proc, ps, gdb show the name too).
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>

namespace platform::LongLived {

// Names the calling thread (the kernel keeps its first 15 bytes).
void nameThread(const std::string& name);
// Names the calling thread and counts it long-lived until it ends.
void nameLongLivedThread(const std::string& name);
// The same, for a thread whose library starts threads of its own from it that
// live as long (Asio's resolver thread under the web socket's): a new thread
// takes its creator's name, and those of this name are counted long-lived too.
void nameLongLivedThreadWithItsLibrarys(const std::string& name);
// Runs `start` (a library's setting up) and counts the threads that came up
// meanwhile long-lived: a library's own threads for good (SDL's device
// watcher), under the names it gave them. (A thread another one started in the
// meantime is counted too: setting up is done once, early.)
void keepThreadsStartedDuring(const std::function<void()>& start);
// Kernel ids of the long-lived threads now running.
std::set<pid_t> threads();
// The names under which a library's threads are long-lived (the kernel's 15 bytes).
std::set<std::string> namesOfLongLivedLibraryThreads();

// Counts the child process `pid` long-lived until it is forgotten (as it is
// ended and reaped, by its holder).
void keepChild(pid_t pid);
void forgetChild(pid_t pid);
std::set<pid_t> children();

// Counts the open socket `fd` long-lived until it is forgotten (just before
// its holder closes it). Kept by the socket's inode, so a descriptor number
// reused for another socket is not counted.
void keepSocket(int fd);
void forgetSocket(int fd);
// Counts the sockets of these inodes long-lived for good (ones a library made
// inside, found by what was open before and after).
void keepSockets(const std::set<unsigned long>& inodes);
// Inodes of the sockets kept.
std::set<unsigned long> sockets();

// The inode of an open socket `fd`; 0 when it is none.
unsigned long socketInode(int fd);
// The inodes of every socket the process holds open now.
std::set<unsigned long> openSockets();

} // namespace platform::LongLived
