// The programs' console texts in each kind of locale: English where the console is UTF-8 and
// the language is not Japanese; the Japanese texts, byte for byte as always, in the C and
// Japanese locales (UTF-8 where the locale is UTF-8, Shift-JIS otherwise). The Windows build
// follows the interface language (under Wine: its LANG) and writes Shift-JIS. The files the
// programs write are the same bytes in every locale.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// The Japanese wording is the same in utf8 and sjis; only the bytes differ. So each table row
// needs one Japanese text, and the Shift-JIS form is derived from it by to_sjis.
enum class shown { english, utf8, sjis };

// One environment and the form expected in it from each build. The two columns can differ within a
// row, since the Windows build does not choose by LC_ALL; form_here picks the column that applies
// to the current run.
struct locale_case {
    const char* name;
    std::vector<std::string> env;
    shown native;
    shown windows;
};

// LC_ALL takes precedence over the LC_ categories, and those over LANG. A row that tests a weaker
// variable therefore sets the stronger ones to empty, which counts as unset; otherwise a value
// inherited from the tester's own shell could decide the result.
const locale_case locales[] = {
    {"en_US.UTF-8", {"LC_ALL=en_US.UTF-8"}, shown::english, shown::sjis},
    {"LANG en_US.UTF-8",
     {"LC_ALL=", "LC_MESSAGES=", "LC_CTYPE=", "LANG=en_US.UTF-8"},
     shown::english,
     shown::sjis},
    {"C", {"LC_ALL=C"}, shown::sjis, shown::sjis},
    {"POSIX", {"LC_ALL=POSIX"}, shown::sjis, shown::sjis},
    {"C.UTF-8", {"LC_ALL=C.UTF-8"}, shown::utf8, shown::sjis},
    {"ja_JP.UTF-8", {"LC_ALL=ja_JP.UTF-8"}, shown::utf8, shown::sjis},
    {"LC_MESSAGES Japanese",
     {"LC_ALL=", "LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"},
     shown::utf8,
     shown::sjis},
    // Windows with an English interface; natively the C locale.
    {"Windows in English", {"LC_ALL=C", "KO_WINE_LANG=en_US.UTF-8"}, shown::sjis, shown::english},
};

// The Shift-JIS bytes of a UTF-8 text, as iconv makes them.
std::string to_sjis(const std::string& utf8) {
    // The text reaches iconv through a file, so its quotes, angle brackets and newlines need no
    // escaping for the shell.
    e2e::scratch_folder folder;
    folder.write("utf8.txt", utf8);
    std::string command = "iconv -f UTF-8 -t CP932 '" + folder.at("utf8.txt") + "'";
    FILE* p = popen(command.c_str(), "r");
    // popen fails only when the pipe or the shell cannot be started. A missing iconv shows up
    // later, in the status from pclose. ADD_FAILURE is used because the fatal ASSERT macros cannot
    // stand in a function that returns a value.
    if (p == nullptr) {
        ADD_FAILURE() << "cannot run iconv";
        return "";
    }
    std::string out;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    // A non-zero status means that iconv is missing or met a character it could not convert, so
    // the bytes returned are no valid expectation.
    EXPECT_EQ(pclose(p), 0);
    return out;
}

// One run of a program and its whole output in both languages. The comparison is for equality, so
// an extra line or a changed line number in an error text fails the test.
struct text_case {
    const char* title;
    const char* program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
    // Selects the one stream that is compared: the usage texts are expected on standard output,
    // the errors on standard error.
    bool on_stdout;
    const char* english;
    const char* japanese;  // UTF-8
};

const text_case texts[] = {
    {"movegen without c1.txt",
     "movegen",
     {},
     {},
     false,
     "[Error at \"movegen\" line 15.]\n"
     "Cannot open c1.txt. Run dirscan, weigher and deal first (or all.sh).\n",
     "[Error at \"movegen\" line 15.]\nc1を開けない\n"},
    {"weigher without filelist.txt",
     "weigher",
     {},
     {},
     false,
     "[Error at \"weigher\" line 10.]\nCannot open filelist.txt. Run dirscan first.\n",
     "[Error at \"weigher\" line 10.]\nfilelistを開けない\n"},
    {"deal without sizelist.txt",
     "deal",
     {},
     {},
     false,
     "[Error]\nError at \"deal\" line 189.\n\n"
     "Cannot open the size list (sizelist.txt). Run dirscan and weigher first, or name the list "
     "with -f.\n",
     "[エラー]\n\"deal\"の189行目でエラーが発生\n\nsizelistを開けなかった\n"},
    {"deal with an entry larger than a disc",
     "deal",
     {"-s", "100"},
     {{"sizelist.txt", "200\tbig\r\n\r\n"}},
     false,
     "[Error]\nError at \"deal\" line 248.\n\n"
     "An entry is larger than a disc. Move it out of the folder, or choose a larger medium with "
     "-s.\n",
     "[エラー]\n\"deal\"の248行目でエラーが発生\n\n大きすぎ\n"},
    {"dirscan's usage",
     "dirscan",
     {"--help"},
     {},
     true,
     "Usage: dirscan [-x PATTERN]...\n"
     "Lists the names of the entries of the current folder into filelist.txt.\n"
     "-x leaves out the names that match PATTERN; it may be repeated.\n"
     "    * any text, ? any one byte, [abc] one of the characters\n",
     "使い方: dirscan [-x <パターン>]...\n"
     "今のフォルダの項目の名前をfilelist.txtに書き出す。\n"
     "-x: パターンに合う名前を除く。繰り返せる。\n"
     "    *は任意の文字列、?は任意の1バイト、[abc]はそのうちの1文字\n"},
    {"movegen's usage",
     "movegen",
     {"--help"},
     {},
     true,
     "Usage: movegen\n"
     "Writes the move script b.bat and the undo script b2.bat from c1.txt in the current\n"
     "folder (run dirscan, weigher and deal first).\n",
     "使い方: movegen\n"
     "今のフォルダのc1.txtから、移動のスクリプトb.batと元に戻すスクリプトb2.batを作る。\n"},
};

std::string expected_text(const text_case& t, shown form) {
    switch (form) {
        case shown::english:
            return t.english;
        case shown::utf8:
            return t.japanese;
        // Leaves the switch for the conversion below. Without a default label, a compiler that
        // checks switches over enums can point out a form added to the enum but not handled here.
        case shown::sjis:
            break;
    }
    return to_sjis(t.japanese);
}

shown form_here(const locale_case& l) {
    return e2e::under_runner() ? l.windows : l.native;
}

TEST(console_language, each_text_in_the_form_its_locale_asks) {
    for (const text_case& t : texts) {
        for (const locale_case& l : locales) {
            SCOPED_TRACE(std::string(t.title) + " in " + l.name);
            // A new folder for each run, so that a file made in one run cannot supply the input
            // whose absence another text reports.
            e2e::scratch_folder folder;
            for (const auto& f : t.files) folder.write(f.first, f.second);
            e2e::run_result r = e2e::run_program(t.program, t.args, folder.path(), l.env);
            EXPECT_EQ(t.on_stdout ? r.out : r.err, expected_text(t, form_here(l)));
        }
    }
}

// deal's usage and report lines: in English the usage is English throughout; the report on the
// console follows the locale while c1.txt and c2.txt keep the same bytes in every locale.
TEST(console_language, files_do_not_depend_on_the_locale) {
    // The files from the first locale, kept as the reference for the later ones.
    std::string c1, c2;
    for (const locale_case& l : locales) {
        SCOPED_TRACE(l.name);
        e2e::scratch_folder folder;
        // 600 and 500 make 1100, more than the 1000 of -s, so the entries need two discs. Two is
        // also the least possible, which is why the report can call the result proven.
        folder.write("sizelist.txt", "600\ta\r\n\r\n500\tb\r\n\r\n");
        e2e::run_result r =
            e2e::run_program("deal", {"-s", "1000", "-t", "0", "-o", "1"}, folder.path(), l.env);
        ASSERT_EQ(r.status, 0) << r.err;
        if (c1.empty()) {
            c1 = folder.read("c1.txt");
            c2 = folder.read("c2.txt");
        }
        EXPECT_EQ(folder.read("c1.txt"), c1);
        EXPECT_EQ(folder.read("c2.txt"), c2);
        shown form = form_here(l);
        const char* count = form == shown::english ? "Discs: 2" : "ディスク枚数:2枚";
        const char* proven =
            form == shown::english ? "Proven optimal." : "最適であることを証明した";
        // The literals above are UTF-8 and are converted only for the Shift-JIS form. They are
        // searched for, not compared whole, because the report holds other lines too.
        std::string expected_count = form == shown::sjis ? to_sjis(count) : count;
        std::string expected_proven = form == shown::sjis ? to_sjis(proven) : proven;
        EXPECT_NE(r.out.find(expected_count), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(expected_proven), std::string::npos) << r.out;

        e2e::run_result usage = e2e::run_program("deal", {"--help"}, folder.path(), l.env);
        // Checks both directions: the English heading must be there in the English form and must
        // be missing in the two Japanese ones.
        EXPECT_EQ(usage.out.find("Usage: deal [options]\n") != std::string::npos,
                  form == shown::english)
            << usage.out;
    }
    // The Japanese texts in the file, whatever the console showed.
    EXPECT_NE(c2.find(to_sjis("ディスク枚数:2枚")), std::string::npos) << c2;
}

// A symbolic link that the split leaves pointing to another disc, named in each language.
TEST(console_language, the_warning_of_a_link_to_another_disc) {
    if (e2e::under_runner())
        GTEST_SKIP() << "Windows links have no target to follow";
    for (const locale_case& l : locales) {
        SCOPED_TRACE(l.name);
        e2e::scratch_folder folder;
        ASSERT_EQ(mkdir(folder.at("a").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(folder.at("b").c_str(), 0755), 0);
        folder.write("b/y", "y");
        // The target is relative to the folder that holds the link, so from a it leads to b/y. It
        // resolves only while a and b lie side by side.
        ASSERT_EQ(symlink("../b/y", folder.at("a/to_y").c_str()), 0);
        // An empty line ends each disc, so a goes onto disc 0 and b onto disc 1, the numbers the
        // warning must name.
        folder.write("c1.txt", "a\r\n\r\nb\r\n\r\n");
        e2e::run_result r = e2e::run_program("movegen", {}, folder.path(), l.env);
        // The link is worth a warning but is no failure: movegen must still end with 0 and write
        // its move script.
        EXPECT_EQ(r.status, 0) << r.err;
        // The literal is split in the middle of a word only to keep the lines short; adjacent
        // literals are joined, so the text is unbroken.
        const std::string japanese =
            "警告: "
            "シンボリックリンクa/to_yの先../b/yは別のディスクに入る(リンクはディスク0、先はディ"
            "スク1)\n";
        switch (form_here(l)) {
            case shown::english:
                EXPECT_EQ(
                    r.err,
                    "warning: the symbolic link a/to_y points to ../b/y, which goes onto "
                    "another disc (the link onto disc 0, its target onto disc 1): on its disc "
                    "the link will point nowhere.\n");
                break;
            case shown::utf8:
                EXPECT_EQ(r.err, japanese);
                break;
            case shown::sjis:
                EXPECT_EQ(r.err, to_sjis(japanese));
                break;
        }
        EXPECT_TRUE(folder.exists("b.bat"));
    }
}

}  // namespace
