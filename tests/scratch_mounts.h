// Small file systems of their own for the end-to-end tests that need a full disk, a read-only
// folder or a file system that renames differently: mounts in a mount namespace of the test
// process's own, so they need root (CI runs as root); elsewhere the tests say why they skip.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "e2e.h"

// Why mounts cannot be made here, or empty when they can. The namespace is made once for the
// test process; the programs it starts inherit it, and it goes when the process ends.
inline std::string why_no_mounts() {
    static const std::string why = []() -> std::string {
        // Wine opens files in its server process, which does not share this namespace.
        if (e2e::under_runner())
            return "the runner opens files outside this mount namespace";
        if (geteuid() != 0)
            return "needs root for a file system of its own";
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private mounts: ") + std::strerror(errno);
        return "";
    }();
    return why;
}

// A tmpfs of `options` mounted over a scratch folder, unmounted when the object goes.
class small_disk {
  public:
    explicit small_disk(const std::string& options) : folder() {
        mounted = mount("tmpfs", folder.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted)
            ADD_FAILURE() << "mount tmpfs: " << std::strerror(errno);
        this->options = options;
    }
    ~small_disk() {
        if (mounted)
            umount2(folder.path().c_str(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    const e2e::scratch_folder& files() const { return folder; }

    // Takes every free byte: a last file grows until the disk refuses more.
    void fill() {
        std::FILE* f = std::fopen(folder.at("zz filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, nullptr, _IONBF, 0);
        std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fwrite(block.data(), 1, 1, f);
        std::fclose(f);
    }

    void make_read_only() {
        ASSERT_EQ(
            mount("tmpfs", folder.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()),
            0)
            << std::strerror(errno);
    }

  private:
    e2e::scratch_folder folder;
    bool mounted;
    std::string options;
};

#define SKIP_WITHOUT_MOUNTS()                \
    do {                                     \
        if (!why_no_mounts().empty())        \
            GTEST_SKIP() << why_no_mounts(); \
    } while (0)
