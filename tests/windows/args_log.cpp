// A stand-in for the chain's programs in the tests of the chain scripts: appends the name it was
// started as and each argument to args.log in the current folder, one per line, and an empty
// line after them. Exits 0, or 1 when it cannot write the log.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* name = argv[0];
    for (const char* p = argv[0]; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    FILE* log = std::fopen("args.log", "ab");
    if (log == nullptr)
        return 1;
    std::fprintf(log, "%s\n", name);
    for (int i = 1; i < argc; ++i) std::fprintf(log, "%s\n", argv[i]);
    std::fputs("\n", log);
    return std::fclose(log) == 0 ? 0 : 1;
}
