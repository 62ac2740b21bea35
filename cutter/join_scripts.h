// The files that travel with the last piece of a cut file, in the piece's folder: join.sh (a
// POSIX shell), join.bat (the Windows command interpreter, "copy /b") and NAME.sha256 (the whole
// file's checksum in sha256sum's form). Each script looks for every piece beside itself and in
// the folder above, so the pieces may be copied from the discs into either.
#pragma once

#include <cstdint>
#include <string>

// The script for sh that joins the `count` pieces of `name` into `name` in the current folder and
// checks the result against NAME.sha256 where sha256sum is at hand.
std::string join_sh(const std::string& name, uint32_t count);

// The same for the Windows command interpreter; lines end with CR LF.
std::string join_bat(const std::string& name, uint32_t count);

// "HEX  NAME\n", as sha256sum writes and checks it.
std::string checksum_line(const std::string& hex, const std::string& name);
