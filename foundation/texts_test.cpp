#include "texts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The Shift-JIS bytes of every fixed text must be exactly what iconv makes of its UTF-8 form.
TEST(Texts, ShiftJisFormMatchesIconv) {
    for (size_t i = 0; i < texts::all_count; ++i) {
        const texts::fixed_text& t = *texts::all[i];
        // One file per process: several test runs may share the temporary folder.
        std::string path = testing::TempDir() + "text_utf8_" + std::to_string(getpid()) + ".txt";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(t.utf8, f);
        std::fclose(f);
        std::string command = "iconv -f UTF-8 -t CP932 '" + path + "'";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string converted;
        char chunk[256];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) converted.append(chunk, n);
        ASSERT_EQ(pclose(p), 0) << t.utf8;
        EXPECT_EQ(converted, std::string(t.sjis)) << t.utf8;
        std::remove(path.c_str());
    }
}
