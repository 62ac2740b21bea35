#include "dirscan.h"

int run_dirscan(int, char**) { return 0; }
