// nodrix: turns a FidoNet point list or nodelist into an alias table.

#include <string>
#include <vector>

#include "run/run.h"
#include "system/arguments.h"
#include "system/file_ops.h"

int main(int argc, char** argv) {
  // On Windows the names as typed, whatever the code page can hold.
  const std::vector<std::string> arguments = nodrix::ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return nodrix::RunNodrix(static_cast<int>(pointers.size()), pointers.data(),
                          nodrix::SystemFiles());
}
