#include "link_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

TEST(LinkTarget, ResolvesByNamesWithinTheFolder) {
    const struct {
        const char* link;
        const char* target;
        const char* resolved;  // null: leaves the folder or is absolute
    } cases[] = {
        {"a/l", "../b/x", "b/x"},
        {"a/l", "x", "a/x"},
        {"a/b/l", "./../../c", "c"},
        {"a/l", "..//b/./", "b"},
        {"l", "b", "b"},
        {"a/l", "../..", nullptr},      // above the folder
        {"a/l", "../../a/x", nullptr},  // leaves it on the way
        {"l", ".", nullptr},            // the folder itself
        {"a/l", "/etc/passwd", nullptr},
        {"a/l", "", nullptr},
    };
    for (const auto& c : cases) {
        std::string resolved;
        bool inside = resolve_link_target(c.link, c.target, resolved);
        EXPECT_EQ(inside, c.resolved != nullptr) << c.link << " -> " << c.target;
        if (inside && c.resolved != nullptr)
            EXPECT_EQ(resolved, c.resolved) << c.link << " -> " << c.target;
    }
}

// A folder split over two discs: a on disc 0; b, c and the split folder's part s/p on disc 1.
class LinkCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/link-check-XXXXXX";
        root = mkdtemp(pattern);
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(root.c_str()), 0);
        for (const char* folder : {"a", "a/deep", "b", "s", "s/p", "s/q"})
            ASSERT_EQ(mkdir(folder, 0755), 0);
        std::ofstream("b/x") << "x";
        const char* links[][2] = {
            {"../b/x", "a/to_b"},           // disc 0 -> 1: named
            {"../../s/p", "a/deep/to_p"},   // disc 0 -> 1, into a split folder's part: named
            {"../a", "a/deep/to_a"},        // within its own entry
            {"b/x", "c"},                   // both on disc 1
            {"../../a", "s/p/to_a"},        // disc 1 -> 0: named
            {"../q", "s/p/to_q"},           // s/q is not listed: stays behind, not another disc
            {"/tmp", "a/absolute"},         // absolute: not the split's doing
            {"../../../outside", "a/out"},  // leaves the folder
            {"../missing", "a/gone"},       // points to nothing listed
        };
        for (const auto& l : links) ASSERT_EQ(symlink(l[0], l[1]), 0) << l[1];
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous), 0);
        std::string command = "rm -rf '" + root + "'";
        if (std::system(command.c_str()) != 0) {
            // A leftover in /tmp is harmless.
        }
    }
    std::string root;
    char previous[4096];
};

TEST_F(LinkCheck, NamesTheLinksWhoseTargetsGoOntoAnotherDisc) {
    std::vector<link_to_other_disc> found =
        links_to_other_discs({"a", "", "b", "c", "s/p", "", ""});
    std::vector<std::string> shown;
    for (const link_to_other_disc& l : found)
        shown.push_back(l.link + " -> " + l.target + " " + std::to_string(l.link_disc) + ">" +
                        std::to_string(l.target_disc));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"a/deep/to_p -> ../../s/p 0>1",
                                               "a/to_b -> ../b/x 0>1", "s/p/to_a -> ../../a 1>0"}));
}

TEST_F(LinkCheck, OneDiscHasNoLinkToAnother) {
    EXPECT_TRUE(links_to_other_discs({"a", "b", "c", "s/p", ""}).empty());
}

}  // namespace
