#include "movegen.h"

int run_movegen(int, char**) { return 0; }
