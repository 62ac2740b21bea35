#include "runbat.h"

int main(int argc, char** argv) { return run_runbat(argc, argv); }
