#pragma once
// dirscan: placeholder until the program is written.
int run_dirscan(int argc, char** argv);
