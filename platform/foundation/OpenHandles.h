#pragma once
// What the program opened that only its holder can close and no table of the
// kernel shows whole: an SQLite connection (an in-memory one holds no file;
// one inside a transaction holds writes nobody committed). Each holder counts
// its own from open to close; a test program's end names every one still open
// (tests/TestMain.cpp), as a descriptor or a thread left behind.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::OpenHandles {

// Counts `what` open until the returned token is gone; `state`, when given,
// tells more of it as it is named (called on the naming thread, before the
// token is gone: a holder drops its token before it closes what it holds).
std::shared_ptr<void> token(std::string what, std::function<std::string()> state = {});
// What is open now, one line each ("an SQLite connection: PATH, inside a transaction").
std::vector<std::string> open();

} // namespace platform::OpenHandles
