#include "dirscan.h"

int main(int argc, char** argv) { return run_dirscan(argc, argv); }
