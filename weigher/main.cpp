#include "weigher.h"

int main(int argc, char** argv) { return run_weigher(argc, argv); }
