#include "weigher.h"

int run_weigher(int, char**) { return 0; }
