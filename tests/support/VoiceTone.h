#pragma once
// A voice file for tests that play one: a one-second 440 Hz tone written as an
// Ogg Speex file by the client's own writer.
#include <string>

namespace testsupport {

// The file's bytes (empty when the writer failed).
std::string voiceToneFile();

} // namespace testsupport
