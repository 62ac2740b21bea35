#pragma once
// movegen: placeholder until the program is written.
int run_movegen(int argc, char** argv);
