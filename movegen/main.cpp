#include "movegen.h"

int main(int argc, char** argv) { return run_movegen(argc, argv); }
