#pragma once
// What the program keeps for as long as it runs, by design, and names: the
// threads that live with the process (the network thread, the web socket's,
// the pool's workers, a serial queue's worker for as long as its queue, the
// page renderer's reader, the page builder), the helper processes kept for the next piece of
// work (the page renderer) and the sockets a holder keeps for reuse (the
// network engine's idle connections, its wake-up pair, the renderer's pair)
// and the other descriptors an I/O loop keeps (its eventfd, epoll and timer).
// Their work is judged where it is counted (unfinishedBackgroundWork,
// WorkInFlight, AwaitedAnswers); idle, they can do nothing by themselves.
//
// Everything else a program starts or opens, a test program's end waits for
// and names when it is still there (tests/TestMain.cpp): so every thread the program's
// own code starts is named here, long-lived or not, and a thread left running
// is named where it is found (/proc, ps, gdb show the name too).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>

namespace platform::LongLived {

// Names the calling thread (the kernel keeps its first 15 bytes).
void nameThread(const std::string& name);
// Names the calling thread and counts it long-lived, by its kernel id, until it ends.
void nameLongLivedThread(const std::string& name);
// Runs `start` (a library's setting up) and counts the threads that came up
// meanwhile long-lived: a library's own threads for good (SDL's device
// watcher), under the names it gave them. (A thread another one started in the
// meantime is counted too: setting up is done once, early.)
void keepThreadsStartedDuring(const std::function<void()>& start);
// Runs `start` on a long-lived thread and counts the threads it started
// meanwhile long-lived, by id: those that came up and carry its name (a new
// thread takes its creator's), as a library's helper thread for good (Asio's
// resolver thread under the web socket's). A thread started later from a
// long-lived one is not: it is judged like any other.
void keepThreadsItStartsDuring(const std::function<void()>& start);
// Kernel ids of the long-lived threads now running.
std::set<pid_t> threads();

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
// Inodes of the sockets kept.
std::set<unsigned long> sockets();

// Counts the open descriptor `fd` (a pipe, an eventfd, a timer, a file: any
// kind) long-lived until it is forgotten, just before its holder closes it.
// Kept with what it refers to (descriptorIdentity), so its number reused for
// something else is not.
void keepDescriptor(int fd);
void forgetDescriptor(int fd);
// Runs `start` (a library's setting up) and counts every descriptor it opened
// meanwhile long-lived for good (an I/O loop's eventfd, epoll and timer, a
// multi handle's wake-up pair). (One another thread opened in the meantime is
// counted too: setting up is done once, early.)
void keepDescriptorsOpenedDuring(const std::function<void()>& start);
// The descriptors kept: number and identity (descriptorIdentity).
std::map<int, std::string> descriptors();
// Every descriptor the process holds open now, as /proc shows it
// ("socket:[123]", "pipe:[45]", "anon_inode:[eventfd]", a file's path).
std::map<int, std::string> openDescriptors();
// What the open descriptor `fd` refers to, by the device and inode it names
// (with the kind, for the anonymous ones, which share one inode): a path's text
// changes when another process renames or removes the file, its identity does
// not. Empty when `fd` is not open.
std::string descriptorIdentity(int fd);
// The same, of a descriptor whose target (as openDescriptors gives it) is read already.
std::string descriptorIdentity(int fd, const std::string& target);

// The inode of an open socket `fd`; 0 when it is none.
unsigned long socketInode(int fd);

} // namespace platform::LongLived
