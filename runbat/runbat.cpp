#include "runbat.h"

int run_runbat(int, char**) { return 0; }
