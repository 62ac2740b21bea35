// The set's page in a real browser (headless Chromium, when it is installed): the search that
// the address carries (#q=...) shows each matching file with its disc, names that hold markup
// stay text, and every disc has its bar of the fill c2.txt gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

bool have_chromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

// The page's document after its scripts ran, as Chromium serialises it.
std::string rendered(const std::string& address) {
    e2e::scratch_folder profile;
    std::vector<std::string> argv = {"chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile.path()};
    if (geteuid() == 0)
        argv.push_back("--no-sandbox");  // the sandbox refuses to start as root
    argv.push_back("--dump-dom");
    argv.push_back(address);
    e2e::run_result r = e2e::run_command(argv, profile.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(CatalogPageE2e, TheSearchShowsEachMatchWithItsDisc) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the browser runs natively";
    if (!have_chromium())
        GTEST_SKIP() << "chromium is not installed (tools/setup.sh browser)";
    e2e::scratch_folder f;
    for (const char* folder : {"0", "1", "0/music", "1/docs", "1/docs/<"})
        mkdir(f.at(folder).c_str(), 0777);
    f.write("0/music/Lake Como Wedding.flac", "flac");
    f.write("0/music/<img src=x onerror=alert(1)>.mp3", "mp3");
    f.write("1/docs/wedding & party \"list\".txt", "list");
    f.write("1/docs/</script><b>bold<", "bold");  // its path closes a script element
    f.write("c1.txt", "music\r\n\r\ndocs\r\n\r\n");
    f.write("c2.txt", "x\r\nDisc0 97.50% 1.000MB 10.00KB\r\nDisc1 40.00% 0.500MB 1.00MB\r\n");
    ASSERT_EQ(e2e::run_program("catalog", {"make", "--label", "WEB"}, f.path()).status, 0);
    std::string page = "file://" + f.at("WEB.catalog.html");

    std::string dom = rendered(page + "#q=WEDDING");
    EXPECT_NE(dom.find("<li class=\"hit\" data-disc=\"0\"><span class=\"disc-no\">disc 0</span>"
                       "<span class=\"path\">music/Lake Como Wedding.flac</span></li>"),
              std::string::npos)
        << dom;
    EXPECT_NE(dom.find("<li class=\"hit\" data-disc=\"1\"><span class=\"disc-no\">disc 1</span>"
                       "<span class=\"path\">docs/wedding &amp; party \"list\".txt</span></li>"),
              std::string::npos)
        << dom;
    EXPECT_NE(dom.find("<p id=\"count\">2 files</p>"), std::string::npos);
    EXPECT_NE(dom.find("style=\"width: 97.5%;\""), std::string::npos);  // disc 0's bar
    EXPECT_NE(dom.find("style=\"width: 40%;\""), std::string::npos);

    // Names that look like markup are shown as text; no element of theirs appears.
    dom = rendered(page + "#q=%3C");
    EXPECT_NE(dom.find("music/&lt;img src=x onerror=alert(1)&gt;.mp3"), std::string::npos) << dom;
    EXPECT_NE(dom.find("docs/&lt;/script&gt;&lt;b&gt;bold&lt;"), std::string::npos);
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    EXPECT_EQ(dom.find("<b>"), std::string::npos);
}

}  // namespace
