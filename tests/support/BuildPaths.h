#pragma once
// Where this build put what the tests read and run: its generated resources
// (and beside them its screenshots and programs) and the stand-in service's
// program. They are named by one small source compiled with this build's own
// folder (BuildPaths.cpp), not by every test's compile: the test code is then
// the same text in every build, and a second build of it (the check's
// optimised one) takes its objects from the compiler cache the first filled.
#include <string>

namespace testsupport {

// <build>/resources.
const char* buildResourceDirectory();
// <build>/screenshots, made when missing: the pictures tests keep to be looked at.
std::string screenshotDirectory();
// <build>/text-corpus: the ordinary text files tests/foundation/corpus/make-corpus.py
// writes at build time (with its manifest.tsv); empty in a build without Python.
const char* textCorpusDirectory();
// The stand-in service's program; empty in a build without it. A literal: a
// forked child may read it before it execs.
const char* serviceProgram();

} // namespace testsupport
