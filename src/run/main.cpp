// nodrix: turns a FidoNet point list or nodelist into an alias table.

#include "run/run.h"

int main(int argc, char** argv) { return nodrix::RunNodrix(argc, argv); }
