#pragma once
// The project's own sources, for tests that check what the code names (pictures,
// screen names) against what the program holds.
#include <initializer_list>
#include <map>
#include <string>

namespace testsupport {

// Every .cpp and .h under the given top-level folders of the checkout, by their
// path from its root, with their text.
std::map<std::string, std::string> sourceFiles(std::initializer_list<const char*> folders);

} // namespace testsupport
