#include "join_scripts.h"

#include "piece_plan.h"

namespace {

// One word for sh: in single quotes, a quote inside closed, escaped and opened again.
std::string sh_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// A name inside double quotes for cmd: a percent sign doubled, so that it is not read as a
// variable. Windows names hold no double quote.
std::string bat_name(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '%')
            escaped += "%%";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

std::string join_sh(const std::string& name, uint32_t count) {
    std::string s = "#!/bin/sh\n";
    s += "# Joins the pieces of " + sh_quoted(name) + " into that file in the current folder.\n";
    s += "# Copy every piece from the discs beside this script or into the folder above it.\n";
    s += "set -eu\nhere=$(dirname \"$0\")\nname=" + sh_quoted(name) + "\n";
    s += "piece() {\n  for d in \"$here\" \"$here/..\"; do\n"
         "    [ ! -f \"$d/$1\" ] || { printf '%s\\n' \"$d/$1\"; return 0; }\n  done\n"
         "  printf '%s\\n' \"join.sh: piece $1 is missing\" >&2\n  exit 1\n}\n";
    s += "[ ! -e \"$name\" ] || { printf '%s\\n' \"join.sh: $name is here already\" >&2; exit 1; "
         "}\n";
    s += "set --\n";
    for (uint32_t k = 0; k < count; ++k)
        s += "p=$(piece " + sh_quoted(piece_name(name, k, count)) + ")\nset -- \"$@\" \"$p\"\n";
    s += "cat \"$@\" >\"$name.joining\"\nmv \"$name.joining\" \"$name\"\n";
    s += "if command -v sha256sum >/dev/null 2>&1; then\n"
         "  sha256sum -c \"$here/$name.sha256\"\nfi\n";
    return s;
}

std::string join_bat(const std::string& name, uint32_t count) {
    std::string n = bat_name(name);
    std::string s = "@echo off\r\n";
    s += "rem Joins the pieces of \"" + n + "\" into that file in the current folder.\r\n";
    s += "rem Copy every piece from the discs beside this script or into the folder above it.\r\n";
    s += "if exist \"" + n + "\" (\r\n  echo join.bat: \"" + n +
         "\" is here already\r\n  exit /b 1\r\n)\r\n";
    std::string sources;
    for (uint32_t k = 0; k < count; ++k) {
        std::string piece = bat_name(piece_name(name, k, count));
        std::string var = "p" + std::to_string(k + 1);
        s += "set " + var + "=%~dp0" + piece + "\r\n";
        s += "if not exist \"%" + var + "%\" set " + var + "=%~dp0..\\" + piece + "\r\n";
        s += "if not exist \"%" + var + "%\" (\r\n  echo join.bat: piece \"" + piece +
             "\" is missing\r\n  exit /b 1\r\n)\r\n";
        sources += (k == 0 ? "\"%" : "+\"%") + var + "%\"";
    }
    s += "copy /b " + sources + " \"" + n + "\" >nul\r\n";
    s += "if errorlevel 1 exit /b 1\r\n";
    s += "echo Joined \"" + n + "\". Its SHA-256 should be the one in \"" + n + ".sha256\".\r\n";
    return s;
}

std::string checksum_line(const std::string& hex, const std::string& name) {
    return hex + "  " + name + "\n";
}
