// What the shared rows of the run with one file operation made to fail
// (run_test.cpp) ask of Windows.

#include <gtest/gtest.h>

#include <string>

#include "run/run_fault_test.h"

namespace nodrix {

// Interrupts are held back with a lock that is not seen from outside; a
// hold left taken would stop the next run at its first hold instead.
bool InterruptsHeldBack() { return false; }

// A named pipe of Windows is no name in a folder: no row asks for one.
void MakePipe(const std::string& path) { FAIL() << "no named pipe on Windows: " << path; }

int OpenPipeToRead(const std::string& path) {
  ADD_FAILURE() << "no named pipe on Windows: " << path;
  return -1;
}

}  // namespace nodrix
